// What the data-maintenance code of this folder needs of a progress window: a text, a bar
// with range, step and position, and hiding. The window itself belongs to the controls
// folder; the shell installs a factory that makes one, and without it the work runs with
// no window at all (tests, the console).
#pragma once

#include "platform/mfc/cstring.h"

#include <functional>
#include <memory>

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetText(const CString& text) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void StepIt() = 0;
    virtual void Hide() = 0;
    // Runs the window's waiting messages (a click on Cancel among them) and tells whether
    // Cancel has been pressed; a window without one never is.
    virtual bool Cancelled() { return false; }
};

// Makes a shown, modal progress window with the title; may return null.
using ProgressFactory = std::function<std::unique_ptr<ProgressSink>(const CString& title)>;
ProgressFactory SetProgressFactory(ProgressFactory factory);
std::unique_ptr<ProgressSink> OpenProgress(const CString& title);
