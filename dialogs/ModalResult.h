#pragma once

// The modal results the callers of the password and colour dialogs read:
// OK when accepted or confirmed, cancel for every other way of closing.
// Qt's own QDialog::Rejected is 0; these dialogs end with 2 instead.
namespace ModalResult {
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
} // namespace ModalResult
