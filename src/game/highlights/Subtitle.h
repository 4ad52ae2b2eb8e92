#pragma once
// CSubtitle: a label that speaks its line. Each argument-less Show (also of
// a subtitle already shown) plays the sound named by "Caption" (the text's
// dictionary key, the same in every language) plus ".snd" through the sound
// manager, and keeps no hold on it: hiding the subtitle leaves the sound
// playing. An empty caption, no sound manager or no such sound: the text
// shows silently. The Show that carries event information (a connection's)
// shows the text as any label does and plays nothing; Hide is the label's own.
//
// Main thread only.
#include "widgets/Label.h"

namespace Tarvo
{
class CSubtitle : public CLabel
{
    TARVO_DECLARE_CLASS(CSubtitle, CLabel)

public:
    CSubtitle();
    ~CSubtitle() override;

    void Show() override;
    // A connection's show: the label's, without the sound.
    void Show(const SEventCallInfo& info) override;
};
} // namespace Tarvo
