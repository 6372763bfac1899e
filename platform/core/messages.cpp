/*
 * Routes message boxes to one installable host. When none is installed, a process-wide headless
 * sink takes over: it records each message, can echo it to stderr, and answers from a script or
 * with the first button. MessageBox swaps an empty caption for the default caption.
 * ScopedMessageHost swaps the host for a scope and then restores the previous one.
 */
#include "vesk/platform/messages.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace vesk::platform {

namespace {

// Null means no host is installed, and the default sink answers instead.
std::atomic<MessageHost*> gHost{nullptr};
std::string gDefaultCaption = "VESK";

}  // namespace

int DefaultAnswer(int buttons) {
    // Icon bits are masked off, so kMbYesNo | kMbIconQuestion still gives kIdYes; button sets not
    // listed here, such as OK/Cancel, give kIdOk.
    switch (buttons & kMbButtonMask) {
        case kMbAbortRetryIgnore: return kIdAbort;
        case kMbYesNoCancel:
        case kMbYesNo: return kIdYes;
        case kMbRetryCancel: return kIdRetry;
        default: return kIdOk;
    }
}

std::string CaptionedText(std::string_view caption, std::string_view text) {
    // Trailing blanks are dropped first, so "Site  " prints "Site: text", and an all-blank caption
    // prints the text alone.
    const std::size_t end = caption.find_last_not_of(" \t\r\n");
    caption = end == std::string_view::npos ? std::string_view() : caption.substr(0, end + 1);
    std::string line;
    line.reserve(caption.size() + 2 + text.size());
    if (!caption.empty()) {
        line += caption;
        // A caption that already ends in ':' gets only a space, so "Input Error:" does not print
        // two colons.
        line += caption.back() == ':' ? " " : ": ";
    }
    line += text;
    return line;
}

MessageHost::~MessageHost() = default;

int HeadlessMessageSink::Show(std::string_view text, std::string_view caption, int buttons) {
    std::lock_guard lock(mutex_);
    messages_.push_back(RecordedMessage{std::string(text), std::string(caption), buttons});
    if (echo_) {
        const std::string line = CaptionedText(caption, text) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Scripted answers are used once each, in order; after the last one, answers come from
    // DefaultAnswer.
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

// exchange installs the new host and keeps the old one in a single step; the destructor stores the
// old one back, so nested scopes unwind in order.
ScopedMessageHost::ScopedMessageHost(MessageHost* host) : previous_(gHost.exchange(host)) {}

ScopedMessageHost::~ScopedMessageHost() { gHost.store(previous_); }

}  // namespace vesk::platform
