// Panes that take turns in one place of a dialog: boxes of a layout, found by name, moved to stand
// where another pane stands (or beneath it) and shown or hidden as a dialog's state asks. A hidden
// pane takes no room, so of the panes stacked in one place only the shown ones are seen, each
// shown second pane directly beneath its first.
#pragma once

#include <QString>
#include <QWidget>

namespace panes {

// The pane of that object name inside `root`, or null.
QWidget* FindPane(QWidget* root, const QString& name);

// Moves `pane` into `place`'s layout, directly after it, keeping its size rules; hidden. Nothing
// happens when either is missing or `place` stands in no box layout.
void StackAfter(QWidget* place, QWidget* pane);

void ShowPane(QWidget* pane, bool shown);

// After panes were shown or hidden: the window of `inside` takes the size its layout now asks for,
// so that it neither keeps the room of hidden panes nor cuts shown ones.
void FitWindow(QWidget* inside);

} // namespace panes
