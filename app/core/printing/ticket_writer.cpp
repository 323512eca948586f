/*
 * Prints the business heading and closes the document, cutting only wide paper, after a longer
 * feed.
 */
#include "core/printing/ticket_writer.h"

#include "core/printing/print_text.h"

void TicketWriter::heading(const QString& businessName) {
    b_.text(PrintText::normalize(businessName.toUpper()), title());
}

void TicketWriter::end() {
    if (narrow()) {
        b_.feed(2);
    } else {
        b_.feed(3);
        b_.cut();
    }
}
