/*
 * Registers the script command digest, whose step computes the world digest when it runs, not when
 * the step is built, and logs it as text.
 */
#include "app/commands.hpp"
#include "app/record_digest.hpp"
#include "engine/engine.hpp"

namespace rc {

void register_record_commands(CommandRegistry& r) {
  r.add("digest", {0, 0, "digest", nullptr, [](const std::vector<std::string>&) -> Step {
                     return [](RunContext& ctx) {
                       ctx.engine.log().info(digest_text(world_digest(ctx.engine)));
                       return StepResult::ok();
                     };
                   }});
}

}  // namespace rc
