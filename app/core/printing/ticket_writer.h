#pragma once
// The shared pieces of every printed document over one builder: the text
// styles of the paper profile, separators, the business heading and the end.

#include "core/printing/escpos_builder.h"

class TicketWriter {
public:
    explicit TicketWriter(PaperProfile profile) : b_(profile) {}

    EscPosBuilder& b() { return b_; }
    const PaperProfile& profile() const { return b_.profile(); }
    bool narrow() const { return b_.profile().narrow; }
    QByteArray bytes() const { return b_.bytes(); }

    static EscPosStyle normal() { return {}; }
    static EscPosStyle bold() { return {.bold = true}; }
    static EscPosStyle centred() { return {.align = EscPosAlign::center}; }
    static EscPosStyle boldCentred() { return {.bold = true, .align = EscPosAlign::center}; }
    static EscPosStyle right() { return {.align = EscPosAlign::right}; }
    static EscPosStyle boldRight() { return {.bold = true, .align = EscPosAlign::right}; }
    static EscPosStyle smallCentred() { return {.align = EscPosAlign::center, .fontB = true}; }
    static EscPosStyle doubleOf(EscPosStyle s) { s.width = 2; s.height = 2; return s; }
    // Bold centred; double on 80 mm only.
    EscPosStyle title() const { return narrow() ? boldCentred() : doubleOf(boldCentred()); }
    // Bold right; double on 80 mm only.
    EscPosStyle bigBoldRight() const { return narrow() ? boldRight() : doubleOf(boldRight()); }

    void text(const QString& t, const EscPosStyle& s = {}) { b_.text(t, s); }
    void row(const QList<EscPosColumn>& cols) { b_.row(cols); }
    void feed(int n) { b_.feed(n); }

    void solid() { b_.text(QString(profile().charsPerLine, u'-'), centred()); }
    void dashed() { b_.text(QStringLiteral("- ").repeated(profile().charsPerLine / 2), centred()); }
    void heavy() { b_.text(QString(profile().charsPerLine, u'='), centred()); }
    // "- " repeated and a final "-", n characters, no trailing blank.
    void rule(int n) { b_.text(QStringLiteral("- ").repeated(n / 2) + u'-', centred()); }
    void underscores(int n) { b_.text(QString(n, u'_'), centred()); }
    // Business name upper-cased, normalised, title style.
    void heading(const QString& businessName);
    // Feed 2 on 58 mm; feed 3 then cut on 80 mm.
    void end();

private:
    EscPosBuilder b_;
};
