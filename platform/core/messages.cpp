#include "vesk/platform/messages.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace vesk::platform {

namespace {

std::atomic<MessageHost*> gHost{nullptr};
std::string gDefaultCaption = "VESK";

}  // namespace

int DefaultAnswer(int buttons) {
    switch (buttons & kMbButtonMask) {
        case kMbAbortRetryIgnore: return kIdAbort;
        case kMbYesNoCancel:
        case kMbYesNo: return kIdYes;
        case kMbRetryCancel: return kIdRetry;
        default: return kIdOk;
    }
}

MessageHost::~MessageHost() = default;

int HeadlessMessageSink::Show(std::string_view text, std::string_view caption, int buttons) {
    std::lock_guard lock(mutex_);
    messages_.push_back(RecordedMessage{std::string(text), std::string(caption), buttons});
    if (echo_) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
    }
    if (nextAnswer_ < script_.size()) return script_[nextAnswer_++];
    return DefaultAnswer(buttons);
}

const std::vector<RecordedMessage>& HeadlessMessageSink::Messages() const { return messages_; }

void HeadlessMessageSink::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void HeadlessMessageSink::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void HeadlessMessageSink::ScriptAnswers(std::vector<int> answers) {
    std::lock_guard lock(mutex_);
    script_ = std::move(answers);
    nextAnswer_ = 0;
}

HeadlessMessageSink& DefaultMessageSink() {
    static HeadlessMessageSink sink;
    return sink;
}

void InstallMessageHost(MessageHost* host) { gHost.store(host); }

MessageHost& CurrentMessageHost() {
    MessageHost* host = gHost.load();
    return host != nullptr ? *host : DefaultMessageSink();
}

int MessageBox(std::string_view text, std::string_view caption, int buttons) {
    return CurrentMessageHost().Show(text, caption.empty() ? DefaultCaption() : caption, buttons);
}

void SetDefaultCaption(std::string caption) { gDefaultCaption = std::move(caption); }

const std::string& DefaultCaption() { return gDefaultCaption; }

ScopedMessageHost::ScopedMessageHost(MessageHost* host) : previous_(gHost.exchange(host)) {}

ScopedMessageHost::~ScopedMessageHost() { gHost.store(previous_); }

}  // namespace vesk::platform
