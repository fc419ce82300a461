// vchelp: the help viewer of the device (see HelpViewer.h).
#include <string>
#include <vector>

#include "helpviewer/HelpViewer.h"

int main(int argc, char** argv) { return helpviewer::runHelpViewer(std::vector<std::string>(argv + 1, argv + argc)); }
