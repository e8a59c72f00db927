#ifndef ORVEX_TOOLS_SCENECOMMANDS_H
#define ORVEX_TOOLS_SCENECOMMANDS_H

namespace OrvexTool {

extern char const* const renderUsage;
extern char const* const pickUsage;
extern char const* const viewUsage;

/// The commands that show a scene; each gets the arguments after its own name and returns
/// the exit code.
int renderCommand(int argc, char** argv);
int pickCommand(int argc, char** argv);
int viewCommand(int argc, char** argv);

}  // namespace OrvexTool

#endif
