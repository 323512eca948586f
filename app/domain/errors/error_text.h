#pragma once
// The text a screen puts behind its own prefix for a caught failure: the message
// of a sale error (never its class name), the text form of the application's
// other errors, the message of a row that could not be read, else what() of the
// exception.

#include <QtCore/QString>

#include <exception>

QString errorText(const std::exception& error);
// The same for a captured failure; "error desconocido" when it is not a std::exception.
QString errorText(std::exception_ptr error);
