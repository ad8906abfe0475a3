#include <algorithm>

#include "frontend/scene_impl.hpp"

namespace rc {

namespace {

// A texture of w x h clamped at its borders, in one framebuffer.
void make_color_target(int w, int h, GLint format, GLint filter, gl::Texture& color, gl::Framebuffer& fbo) {
  color = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D, color.id());
  // Colour kept in the window's byte order (an unsized format takes the order of the data given):
  // a software rasterizer copies between the two on its fast path only then.
  if (format == GL_RGBA8)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  fbo = gl::make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The same with a depth buffer of its own: the map cameras' targets and the off-screen world.
void make_color_depth_target(int w, int h, gl::Texture& color, gl::Renderbuffer& depth, gl::Framebuffer& fbo) {
  make_color_target(w, h, GL_RGBA8, GL_LINEAR, color, fbo);
  depth = gl::make_renderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.id());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.id());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

RenderTarget& SceneRenderer::Impl::target(const std::string& name, int size) {
  RenderTarget& t = targets[name];
  if (t.size == size) return t;
  t.size = size;
  make_color_depth_target(size, size, t.color, t.depth, t.fbo);
  return t;
}

void SceneRenderer::Impl::ensure_world_target(int w, int h) {
  if (w == world_w && h == world_h && world_fbo) return;
  world_w = w;
  world_h = h;
  make_color_depth_target(w, h, world_color, world_depth, world_fbo);
  smooth_fbo.reset();
  kept.smoothed = false;
}

void SceneRenderer::Impl::ensure_smooth_target() {
  if (smooth_fbo) return;
  make_color_target(world_w, world_h, GL_RGBA8, GL_LINEAR, smooth_color, smooth_fbo);
  kept.smoothed = false;
}

void SceneRenderer::Impl::ensure_block_target() {
  const int w = (world_w + 3) / 4, h = (world_h + 3) / 4;
  if (block_fbo && w == block_w && h == block_h) return;
  block_w = w;
  block_h = h;
  make_color_target(w, h, GL_R8, GL_NEAREST, block_tex, block_fbo);
}

void SceneRenderer::Impl::set_texture_filter(bool trilinear) {
  const int filter = trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  if (filter == texture_filter) return;
  texture_filter = filter;
  glBindTexture(GL_TEXTURE_2D_ARRAY, textures.id());
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
}

void SceneRenderer::render_targets(const SceneSnapshot& snap) {
  Impl& I = *impl_;
  // Map views change slowly on screen: drawing them every other frame (every third at Low)
  // divides their cost.
  ++I.target_frame;
  for (const CameraItem& c : snap.cameras) {
    if (c.camera->target_texture.empty()) continue;
    const auto found = I.targets.find(c.camera->target_texture);
    const bool fresh = found == I.targets.end() || found->second.size != I.quality.map_size;
    if (!fresh && I.target_frame % static_cast<std::uint64_t>(std::max(1, I.quality.map_every)) != 0) continue;
    RenderTarget& t = I.target(c.camera->target_texture, I.quality.map_size);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.id());
    glViewport(0, 0, t.size, t.size);
    glDisable(GL_SCISSOR_TEST);
    const View v = make_view(c, 1.0f, 1.0f);
    I.draw_camera(v, t.size, !c.camera->orthographic, c.camera->clear_color, stats_, false);
    ++stats_.cameras;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_.own_ms = I.own_ms;
  stats_.triangles = I.triangles;
}

GLuint SceneRenderer::texture_for(const std::string& name) const {
  auto it = impl_->targets.find(name);
  return it == impl_->targets.end() ? 0 : it->second.color.id();
}

}  // namespace rc
