// Resource numbers of the SMS send-dialog library: its two dialog templates, their
// controls and its button bitmaps. They live in the library's own module, so they may
// repeat numbers of the program's.
#pragma once

namespace smsdialog {

constexpr unsigned kIddSendMessage = 10002;
constexpr unsigned kIddAdditional = 10000;

// Send Message
constexpr int kIdcGrid = 1096;
constexpr int kIdcAddRecipient = 1030;
constexpr int kIdcMessageGroup = 1014;
constexpr int kIdcPredefinedLabel = 10002;
constexpr int kIdcPredefined = 1011;
constexpr int kIdcSelect = 1000;
constexpr int kIdcMessage = 1009;
constexpr int kIdcDisplayAddress = 1010;
constexpr int kIdcChars = 1012;

// Additional
constexpr int kIdcRecipient = 10000;
constexpr int kIdcMobile = 10001;
constexpr int kIdcEmail = 10002;

// Button pictures, 16 x 16.
constexpr unsigned kIdbTick = 14;
constexpr unsigned kIdbCross = 15;
constexpr unsigned kIdbPlus = 16;
constexpr unsigned kIdbMagnifier = 17;

// Registers the templates and bitmaps in the library's module (once per load). Call it
// with the library's module state current.
void RegisterResources();

}  // namespace smsdialog
