#pragma once

#include <QString>

// "Debian GNU/Linux 12 (bookworm),  Reg.Vers: 6.1.0-18-amd64": the system description that
// error reports carry.
QString WindowsVersionDescription();

// Whether the machine has a way out to the internet. Without a reachability backend the answer
// is "connected", so that a download is at least tried.
bool GetConnectedState();
