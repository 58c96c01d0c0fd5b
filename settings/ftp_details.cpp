// The FTP upload time: see ftp_details.h.
#include "settings/ftp_details.h"

int FtpTimeFromClock(bool autoUpload, int hour, int minute) { return autoUpload ? hour * 60 + minute + 1 : 0; }

bool FtpTimeToClock(int stored, int& hour, int& minute) {
    // A value outside one day is no time the picker can show: the upload counts as off.
    if (stored <= 0 || stored > 24 * 60) {
        hour = 1;
        minute = 0;
        return false;
    }
    hour = (stored - 1) / 60;
    minute = (stored - 1) % 60;
    return true;
}
