#pragma once

// The message pump behind the engine's "dispatch one pending message": it
// lets Qt process what is pending (clicks on Pause, the Esc key, paint and
// timer events) and repaints the view from its backing store, so the screen
// monitor shows day by day. Scripted run events are delivered by day.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "vesk/platform/pump.h"
#include "vesk/platform/ui/run_events.h"

namespace vesk::platform {

class QtMessagePump : public MessagePump {
public:
    // `schedule` may be null. An interactive pump waits for the user while
    // a run is paused; a scripted one only for scheduled events.
    QtMessagePump(ui::RunEventSchedule* schedule, bool interactive);

    void SetRepaintTarget(QWidget* view) { view_ = view; }

    bool DispatchOne() override;
    bool WaitMessage() override;

    // Repaints at most this often during a run; a run ends with a repaint by
    // its caller.
    static constexpr int kRepaintMilliseconds = 30;

private:
    void Repaint(bool force);

    ui::RunEventSchedule* schedule_;
    bool interactive_;
    QPointer<QWidget> view_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace vesk::platform
