#pragma once

class QWidget;

// The body of TUtil::ArredondaComponentes: cuts the control to a rectangle
// with rounded corners and cuts it again whenever its size changes; a
// multi-line text box also gets its text inset from the edges.
void roundCorners(QWidget *Control);
