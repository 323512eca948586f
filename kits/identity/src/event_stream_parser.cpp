/*
 * Splits a server-sent event stream into lines and hands each finished event to handler_. feed()
 * takes chunks cut at arbitrary points and keeps the unfinished rest in buffer_, while line()
 * gathers fields until an empty line completes the event.
 */
#include "identitykit/event_stream_parser.h"

namespace identitykit {

void EventStreamParser::reset() {
    buffer_.clear();
    event_.clear();
    data_.clear();
    hasData_ = false;
}

void EventStreamParser::feed(const QByteArray& bytes) {
    buffer_.append(bytes);
    qsizetype start = 0;
    while (true) {
        qsizetype end = -1;
        qsizetype skip = 1;
        for (qsizetype i = start; i < buffer_.size(); ++i) {
            if (buffer_[i] == '\n') {
                end = i;
                break;
            }
            if (buffer_[i] == '\r') {
                // With "data: a\r" at the end of a chunk, the next byte decides. Ending the line
                // now would make a following '\n' look like an empty line and send the event too
                // early.
                if (i + 1 >= buffer_.size()) break;  // wait: may be \r\n
                end = i;
                skip = buffer_[i + 1] == '\n' ? 2 : 1;
                break;
            }
        }
        if (end < 0) break;
        line(buffer_.mid(start, end - start));
        start = end + skip;
    }
    buffer_.remove(0, start);
}

void EventStreamParser::line(QByteArray line) {
    if (line.isEmpty()) {
        // An event with a name but no data is delivered too. One with neither, as after a lone
        // comment, is not.
        if (hasData_ || !event_.isEmpty()) handler_(event_.isEmpty() ? QStringLiteral("message") : event_, data_);
        event_.clear();
        data_.clear();
        hasData_ = false;
        return;
    }
    if (line.startsWith(':')) return;  // comment
    const qsizetype colon = line.indexOf(':');
    QByteArray field = colon < 0 ? line : line.left(colon);
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    // Only one space belongs to the separator; further spaces are part of the value.
    if (value.startsWith(' ')) value.remove(0, 1);
    if (field == "event") {
        event_ = QString::fromUtf8(value);
    } else if (field == "data") {
        // Lines "data: a" and "data: b" give "a\nb". hasData_ rather than the length of data_
        // decides, so an empty first data line still counts.
        if (hasData_) data_.append('\n');
        data_.append(value);
        hasData_ = true;
    }
}

}  // namespace identitykit
