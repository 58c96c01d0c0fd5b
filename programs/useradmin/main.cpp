// The administration program's entry point.
#include "programs/useradmin/useradmin.h"

useradmin::CUserAdminApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
