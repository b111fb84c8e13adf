// Translating a window's captions and hints by component name, and its help file and help keywords.
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace merleg {

// Caption = the text of prefix.caption; every named component below the window (not other windows) gets
// the text of prefix.name when its design caption is longer than one character (labels, buttons, check and
// radio boxes, group boxes, actions, menus, tab and tool-box pages), and tool buttons with a design tooltip
// longer than one character get prefix.name.hint. The design texts are remembered, so translating again
// (after a language switch) starts from them. Ends by applying the help keywords.
void TranslateWindow(QWidget* window, const QString& prefix);

// Help keywords of vkhlp.ind in the program folder for the window (section = the window's object name) and
// its components; a missing file is created empty and sets nothing.
void ApplyHelpKeywords(QWidget* window);
// The window's help file: hlp/vk-<language>/index.html below the program folder.
void SetHelpFile(QWidget* window);
// page:keyword pairs of the main window's notebook pages, from vkhlp.ind.
QString NotebookHelpKeywords();

QString HelpKeyword(const QObject* object);
void SetHelpKeyword(QObject* object, const QString& keyword);
QString HelpFile(const QWidget* window);
// The keyword that applies to a widget: its own, or that of the nearest parent that has one.
QString EffectiveHelpKeyword(const QWidget* widget);

} // namespace merleg
