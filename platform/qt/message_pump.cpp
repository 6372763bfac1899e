#include "vesk/platform/qt/message_pump.h"

#include <QCoreApplication>

#include "vector_state.h"

namespace vesk::platform {

QtMessagePump::QtMessagePump(ui::RunEventSchedule* schedule, bool interactive)
    : schedule_(schedule), interactive_(interactive) {
    sinceRepaint_.start();
}

void QtMessagePump::Repaint(bool force) {
    if (view_.isNull()) return;
    if (!force && sinceRepaint_.elapsed() < kRepaintMilliseconds) return;
    view_->repaint();
    sinceRepaint_.restart();
}

bool QtMessagePump::DispatchOne() {
    // The engine goes on with its day as soon as this returns.
    const UpperVectorStateGuard clean;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Repaint(false);
    return schedule_ != nullptr && schedule_->DispatchOne();
}

bool QtMessagePump::WaitMessage() {
    const UpperVectorStateGuard clean;
    if (schedule_ != nullptr && schedule_->Pending() != 0) return schedule_->WaitNext();
    if (!interactive_) return false;
    // Paused by the user: show the run as it stands and sleep until an
    // event comes (the Pause button again, Esc, a timer).
    Repaint(true);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

}  // namespace vesk::platform
