#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

// Plain ints rather than enumerators, so that a button set and an icon flag
// combine with | without mixing enumeration types.

// Button sets (low 4 bits of `buttons`), with the classic values.
inline constexpr int kMbOk = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbAbortRetryIgnore = 2;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbRetryCancel = 5;
inline constexpr int kMbButtonMask = 0x0F;

// Icon flags that may be OR-ed into `buttons`.
inline constexpr int kMbIconStop = 0x10;
inline constexpr int kMbIconQuestion = 0x20;
inline constexpr int kMbIconExclamation = 0x30;
inline constexpr int kMbIconInformation = 0x40;
inline constexpr int kMbIconMask = 0xF0;

// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The answer of the first button of a set (OK, Abort, Yes or Retry): what a
// user pressing Enter gives, and what the headless sink answers unscripted.
int DefaultAnswer(int buttons);

class MessageHost {
public:
    virtual ~MessageHost();
    virtual int Show(std::string_view text, std::string_view caption, int buttons) = 0;
};

struct RecordedMessage {
    std::string text;
    std::string caption;
    int buttons = kMbOk;
};

// The line a message prints where it has no window: "caption: text", with
// one colon whether or not the caption ends in one ("Input Error:" and
// "Input Error" both print "Input Error: text"). Blanks ending the caption
// are dropped; an empty caption prints the text alone.
std::string CaptionedText(std::string_view caption, std::string_view text);

// Host for tests and headless runs: records, echoes CaptionedText to
// stderr, and answers from a script, then with DefaultAnswer.
class HeadlessMessageSink : public MessageHost {
public:
    int Show(std::string_view text, std::string_view caption, int buttons) override;

    // For inspection while no other thread shows a message.
    const std::vector<RecordedMessage>& Messages() const;
    void Clear();

    void SetEcho(bool echo);

    // Answers handed out in order, one per message, whatever its buttons.
    void ScriptAnswers(std::vector<int> answers);

private:
    mutable std::mutex mutex_;
    std::vector<RecordedMessage> messages_;
    std::vector<int> script_;
    std::size_t nextAnswer_ = 0;
    bool echo_ = true;
};

// nullptr restores the default headless sink.
void InstallMessageHost(MessageHost* host);
MessageHost& CurrentMessageHost();

// The sink used while no host is installed.
HeadlessMessageSink& DefaultMessageSink();

// An empty caption means DefaultCaption().
int MessageBox(std::string_view text, std::string_view caption = {}, int buttons = kMbOk);

void SetDefaultCaption(std::string caption);
const std::string& DefaultCaption();

// Installs a host for a scope and puts the previous one back.
class ScopedMessageHost {
public:
    explicit ScopedMessageHost(MessageHost* host);
    ~ScopedMessageHost();
    ScopedMessageHost(const ScopedMessageHost&) = delete;
    ScopedMessageHost& operator=(const ScopedMessageHost&) = delete;

private:
    MessageHost* previous_;
};

}  // namespace vesk::platform
