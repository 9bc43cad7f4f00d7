// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every failure travels as one of these, carrying the finished text the user
// sees. Catch sites decide only where and under which caption to show it.
class Exception {
public:
    explicit Exception(QString message) : message_(std::move(message)) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    virtual ~Exception() = default;

    const QString& message() const { return message_; }

private:
    QString message_;
};

class IOException : public Exception { public: using Exception::Exception; };
class SystemException : public Exception { public: using Exception::Exception; };
class ImageException : public Exception { public: using Exception::Exception; };
// Failures of the thumbnail strip's picture list; no code raises it yet.
class ImageListViewException : public Exception { public: using Exception::Exception; };
class VideoArchiveException : public Exception { public: using Exception::Exception; };
// Failures reading the card's firmware information file; no code raises it yet.
class FirmInfoException : public Exception { public: using Exception::Exception; };
class WaveAudioException : public Exception { public: using Exception::Exception; };

// A call to the operating system failed. It keeps the error number (errno);
// its message is the system's own text for that number, or the text of the
// library that made the call.
class SystemErrorException : public Exception {
public:
    explicit SystemErrorException(int errorNumber);
    SystemErrorException(int errorNumber, QString message) : Exception(std::move(message)), errorNumber_(errorNumber) {}

    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

// At a cleanup point only the message survives: the caller sees a plain
// Exception, never the subclass.
[[noreturn]] inline void rethrowAsBase(const Exception& e) { throw Exception(e.message()); }
