#pragma once
// The class-wide state of every script class, declared at game set-up so a script or the
// overlay can read it by name before any script has touched it.
namespace rc {

class Session;

void declare_class_wide_state(Session& session);

}  // namespace rc
