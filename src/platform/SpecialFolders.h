#pragma once
// The folders the program finds by role rather than by a stored path.
#include "platform/FileItem.h"

namespace platform::SpecialFolders {

// The user's application-data folder (XDG data home), created when missing;
// none when the system names no such folder. It is also the folder the
// program calls the preferences folder.
FileItem applicationData();
FileItem preferences();
// The user's documents folder as the desktop names it (the XDG user
// folders, else ~/Documents); none when the system names none. It need not
// exist.
FileItem documents();
// The user's home folder.
FileItem home();
// Where the desktop's application entries live.
FileItem applications();
// The folder that holds the running program.
FileItem programFolder();
// The resources installed beside the program.
FileItem resources();

} // namespace platform::SpecialFolders
