#include "ControlFactory.h"

#include "ButtonLabel.h"
#include "ClickLabel.h"
#include "EntryField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QFontDatabase>

#include <cmath>
#include <cstring>
#include <iterator>

namespace card {

namespace {

// The classic faces are missing on most systems; these free faces keep the
// captions' widths close enough that none is clipped.
struct FaceChoice {
    const char *family;
    const char *substitutes[3];
};
constexpr FaceChoice kFaces[] = {
    {"MS Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"}},
    {"MS Serif", {"Liberation Serif", "Times New Roman", "DejaVu Serif"}},
};

// The family to ask for: the face itself where the system has it, else its
// first substitute that it has, found once a face. A missing family would
// cost a search of every font on the system each time a size or weight of
// it is first drawn; the face drawn is the one that search picks.
QString familyFor(const char *family)
{
    static QString chosen[std::size(kFaces)];
    for (std::size_t i = 0; i < std::size(kFaces); ++i) {
        if (std::strcmp(kFaces[i].family, family) != 0)
            continue;
        if (chosen[i].isNull()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            const QStringList installed = QFontDatabase::families();
#else
            const QStringList installed = QFontDatabase().families();
#endif
            const auto has = [&](const char *name) {
                return installed.contains(QLatin1String(name), Qt::CaseInsensitive);
            };
            chosen[i] = QString::fromLatin1(family);
            if (!has(family)) {
                for (const char *substitute : kFaces[i].substitutes) {
                    if (has(substitute)) {
                        chosen[i] = QString::fromLatin1(substitute);
                        break;
                    }
                }
            }
        }
        return chosen[i];
    }
    return QString::fromLatin1(family);
}

QColor colour(std::uint32_t rgb) { return QColor::fromRgb(QRgb(rgb)); }

void applyColours(QWidget *w, const ControlRow &row, QPalette::ColorRole backgroundRole,
                  QPalette::ColorRole textRole)
{
    QPalette p = w->palette();
    if (row.background != kSystemColour) {
        p.setColor(backgroundRole, colour(row.background));
        if (backgroundRole == QPalette::Window)
            w->setAutoFillBackground(!(row.flags & Transparent));
    }
    if (row.foreground != kSystemColour)
        p.setColor(textRole, colour(row.foreground));
    w->setPalette(p);
}

Qt::Alignment alignment(unsigned flags)
{
    if (flags & Centred)
        return Qt::AlignCenter;
    if (flags & RightAligned)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget *makeLabel(QWidget *parent, const ControlRow &row)
{
    ClickLabel *label = (row.flags & Pressable) ? new ButtonLabel(parent) : new ClickLabel(parent);
    // Captions come from the chat: never let them be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromLatin1(row.text));
    // The old form spaced some captions with a leading blank (" Total
    // Bet"): the window keeps it, a screen reader should not read it.
    const QString caption = label->text().trimmed();
    if (caption != label->text())
        label->setAccessibleName(caption);
    Qt::Alignment a = alignment(row.flags);
    if (row.flags & Wraps) {
        label->setWordWrap(true);
        a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    label->setAlignment(a);
    if (row.flags & Border) {
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
    }
    applyColours(label, row, QPalette::Window, QPalette::WindowText);
    return label;
}

QWidget *makeTextField(QWidget *parent, const ControlRow &row)
{
    auto *edit = new EntryField(QString::fromLatin1(row.text), parent);
    edit->setAlignment(alignment(row.flags));
    applyColours(edit, row, QPalette::Base, QPalette::Text);
    return edit;
}

QWidget *makeMultiLine(QWidget *parent, const ControlRow &row)
{
    auto *edit = new QPlainTextEdit(QString::fromLatin1(row.text), parent);
    edit->setVerticalScrollBarPolicy((row.flags & VerticalScroll) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode((row.flags & Wraps) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    applyColours(edit, row, QPalette::Base, QPalette::Text);
    return edit;
}

QWidget *makeComboBox(QWidget *parent, const ControlRow &row)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed texts are bet types of their own, not new choices, and stay as
    // typed: a completer would finish a typed beginning as a choice, and on
    // leaving the field turn a choice typed in other letter case into it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setEditText(QString::fromLatin1(row.text));
    applyColours(combo, row, QPalette::Base, QPalette::Text);
    return combo;
}

QWidget *makeButton(QWidget *parent, const ControlRow &row)
{
    auto *button = new QPushButton(QString::fromLatin1(row.text), parent);
    button->setAutoDefault(false);
    applyColours(button, row, QPalette::Button, QPalette::ButtonText);
    return button;
}

QWidget *makeCheckBox(QWidget *parent, const ControlRow &row)
{
    auto *box = new QCheckBox(QString::fromLatin1(row.text), parent);
    applyColours(box, row, QPalette::Window, QPalette::WindowText);
    return box;
}

QWidget *makeListBox(QWidget *parent, const ControlRow &row)
{
    auto *list = new QListWidget(parent);
    applyColours(list, row, QPalette::Base, QPalette::Text);
    return list;
}

QWidget *makeControl(QWidget *parent, const ControlRow &row)
{
    switch (row.kind) {
    case ControlKind::Label:
    case ControlKind::Picture:
        return makeLabel(parent, row);
    case ControlKind::TextField:
        return makeTextField(parent, row);
    case ControlKind::MultiLineText:
        return makeMultiLine(parent, row);
    case ControlKind::ComboBox:
        return makeComboBox(parent, row);
    case ControlKind::Button:
        return makeButton(parent, row);
    case ControlKind::CheckBox:
        return makeCheckBox(parent, row);
    case ControlKind::ListBox:
        return makeListBox(parent, row);
    }
    return nullptr;
}

} // namespace

QFont cardFont(const FontRow &row)
{
    QFont font(familyFor(row.family));
    // Pixel sizes: the layout assumes 96 dpi, like its twips.
    font.setPixelSize(int(std::lround(row.points * 96.0 / 72.0)));
    font.setBold(row.bold);
    return font;
}

void applyWindowRow(QWidget *window, const WindowRow &row)
{
    window->setObjectName(QString::fromLatin1(row.name));
    window->setWindowTitle(QString::fromLatin1(row.caption));
    window->setFont(cardFont(row.font));
    if (row.background != kSystemColour) {
        QPalette p = window->palette();
        p.setColor(QPalette::Window, colour(row.background));
        window->setPalette(p);
        window->setAutoFillBackground(true);
    }
    window->resize(toPixels(row.width), toPixels(row.height));
}

QWidget *createControl(QWidget *parent, const ControlRow &row)
{
    QWidget *w = makeControl(parent, row);
    w->setObjectName(QString::fromLatin1(row.name));
    if (row.font)
        w->setFont(cardFont(*row.font));
    w->setGeometry(toPixels(row.left), toPixels(row.top), toPixels(row.width), toPixels(row.height));
    w->setVisible(!(row.flags & Hidden));
    return w;
}

void createControls(QWidget *parent, std::span<const ControlRow> rows)
{
    for (const ControlRow &row : rows) {
        if (!(row.flags & OnFirstUse))
            createControl(parent, row);
    }
}

void setOpaque(QWidget *label, bool opaque)
{
    label->setAutoFillBackground(opaque);
}

QMessageBox *showNotice(QWidget *window, const char *name, const QString &text)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto *old = window->findChild<QMessageBox *>(objectName))
        old->close();
    auto *box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), text, QMessageBox::Ok, window);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

} // namespace card
