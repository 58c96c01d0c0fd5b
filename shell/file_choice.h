// The open-file choice of the shell's commands and of the wallpaper, on the class
// library's file dialog: only existing files, the newer dialog style.
#pragma once

#include "shell/command_context.h"

class CWnd;

// True with the chosen program path when the user chose an existing file.
bool ChooseFileToOpen(CWnd* owner, const shell::OpenFileRequest& request, CString& path);
