// The document viewer's entry point.
#include "programs/docviewer/docviewer.h"

docviewer::CDocViewerApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
