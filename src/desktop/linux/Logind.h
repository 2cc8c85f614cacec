#pragma once

// The power-off through systemd-logind on the system bus.
namespace Logind {
// logind answers "yes" to CanPowerOff. Any other answer ("challenge" would need a password
// nobody at an unattended machine can type), no answer and no logind all mean no.
bool CanPowerOff();
// Asks logind to power off, never interactively. False when it refused or did not answer.
bool PowerOff();
}  // namespace Logind
