#pragma once

class QString;
class QWidget;

// Fills the controls of a layout of the skin with sample content (profiles, labels, rows, colours,
// values), as the pages would after loading a profile, so that a picture of it shows the skin in
// use. Controls the layout does not have are skipped.
void fillDemoContent(QWidget* form, const QString& layout);
