#pragma once

#include <QPlainTextEdit>

// A multi-line text box without scroll bars that shows whole lines only: a
// line that does not fit below the last whole one is not drawn at all, so
// the reader never sees a line cut through the middle.
class TWholeLinesMemo final : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

    // Where, in viewport coordinates, the first line that does not fit
    // starts; the viewport's height when every visible line fits.
    int firstCutLineTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
