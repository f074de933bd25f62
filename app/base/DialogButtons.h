// The button row at the foot of the modal dialogs: Cancel then OK on the right, OK the default button.
#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

// Adds the row to the layout; a null cancel pointer leaves the Cancel button out.
void addDialogButtonRow(QWidget* window, QBoxLayout* column, QPushButton** ok, QPushButton** cancel);
