/*
 * Hides a line cut by the bottom edge of the text box. The text is painted as usual, then
 * everything from the top of the first line that does not fit down to the viewport's bottom is
 * covered with the viewport's background.
 */
#include "WholeLinesMemo.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

int TWholeLinesMemo::firstCutLineTop() const
{
    const int height = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QTextCursor start(block);
            start.setPosition(block.position() + line.textStart());
            // The cursor stands on the line, in viewport coordinates.
            const int top = cursorRect(start).top();
            // A line that starts at or below the bottom means every line above it fitted, so there
            // is nothing to cover.
            if (top >= height)
                return height;
            // Example: with a height of 134, a line at top 120 with height 20 ends at 140, so the
            // cover starts at 120. A top above the viewport gives 0, which covers everything.
            if (top + line.height() > height)
                return qMax(0, top);
        }
    }
    return height;
}

void TWholeLinesMemo::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    const int cut = firstCutLineTop();
    if (cut >= viewport()->height())
        return;
    QPainter painter(viewport());
    painter.fillRect(QRect(0, cut, viewport()->width(), viewport()->height() - cut),
        viewport()->palette().brush(viewport()->backgroundRole()));
}
