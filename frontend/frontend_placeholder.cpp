// Stands in until the renderer's own Frontend::create lands; delete this file then.
#include "frontend/frontend.hpp"

namespace rc {

std::unique_ptr<Frontend> Frontend::create(Engine&, const FrontendOptions&, std::string& error) {
  error = "no renderer in this build";
  return nullptr;
}

}  // namespace rc
