#pragma once

#include "VelmoError.h"

#include <QString>

#include <utility>

// The text of the VelmoError that `call` throws, or an empty text when it
// throws none.
template <typename Call> QString errorTextOf(Call &&call)
{
    try {
        std::forward<Call>(call)();
    } catch (const VelmoError &error) {
        return error.text();
    }
    return {};
}
