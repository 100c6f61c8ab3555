#pragma once

// Screen readers name a list by its caption, as every other field is named.
// Qt's own interface for a combo box on Linux reports the selected text as
// the name; this one reports the accessible name (the field's caption) and
// keeps the selected text as the value. Installed once, for every QComboBox.
void installComboBoxAccessibility();
