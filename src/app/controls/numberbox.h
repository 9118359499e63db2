#pragma once

#include <QLineEdit>

namespace tunora {

// A one-line box whose text is centred on its font's line height. QLineEdit centres the line
// on the text's bounding box where that is taller than a line, and a font may report glyph
// bounds far taller than its lines: under Wine in a Chinese locale, MS Shell Dlg becomes
// DejaVu Math TeX Gyre, whose "0.2" is 51 pixels high in 13-pixel lines. In a 24-pixel box
// the line then lies above the box and no digit is drawn. Here the line is put at the top of
// a top margin that centres the font's own line height, which is where QLineEdit puts it for
// any font whose glyphs fit their lines.
class NumberBox : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void centreText();
};

} // namespace tunora
