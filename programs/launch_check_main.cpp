// The launcher's entry point.
#include "programs/launch_check.h"

CLaunchCheckApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
