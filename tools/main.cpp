// The orvex command-line program: inspect, validate, convert, draw and split X3D scenes.
#include "orvex/orvex.h"
#include "tools/commands/Commands.h"

int main(int argc, char** argv) {
    int status = OrvexTool::runCommandLine(argc, argv, OrvexTool::commands());
    Orvex::X3DProcessor::removeAllInstances();
    Orvex::X3DLoader::removeAllInstances();
    return status;
}
