#pragma once
// Identity sub-commands of the back end's executable:
//   cobalu_backend custom-token <uid>   prints a custom sign-in token (one hour) for the uid

#include <QStringList>
#include <optional>

namespace gateway {
struct Settings;
}

// args are the arguments after the program name. The exit code, or nothing
// when the command is not an identity one.
std::optional<int> runIdentityCommand(const QStringList& args, const gateway::Settings& settings);
