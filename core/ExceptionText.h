#pragma once

#include <QString>

#include <exception>

// The text to show for any exception: our own error's text, a standard
// exception's what(), or a plain sentence for anything else.
QString errorText(const std::exception_ptr &error);
