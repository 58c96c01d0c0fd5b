// The stored form of the FTP upload time in the setup record: minutes after midnight plus
// one (1 is 00:00, 1440 is 23:59), 0 for no automatic upload.
#pragma once

// 0 when the upload is off.
int FtpTimeFromClock(bool autoUpload, int hour, int minute);
// The hour and minute of a stored time; false (01:00 given) when the upload is off.
bool FtpTimeToClock(int stored, int& hour, int& minute);
