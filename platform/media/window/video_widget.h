// The video window as a widget: the picture a video renderer shows inside its owner window. A
// library of its own, so that the capture-graph layer and the programs without windows never
// link Qt Widgets.
#pragma once

namespace zoraz::media {

// Lets every video renderer of the process show its frames in a child widget of the owner it
// is given (IVideoWindow::put_Owner). Call from a program with a QApplication before handing a
// renderer its owner; further calls change nothing.
void UseVideoWidgets();

}  // namespace zoraz::media
