#include "tform3.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QTextDocument>
#include <QTextEdit>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

#include "measures/list_file.h"
#include "platform/file_system.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/form_look.h"
#include "shell/widget_palette.h"
#include "start/rtf_builder.h"
#include "start/rtf_reader.h"
#include "title_picture.h"

namespace {

constexpr const char* InfoFile = "info.rtf";

// The whole info file. Fails with "Cannot open file info.rtf" when it cannot be opened or is no
// regular file (a pipe would block the window), and with "Failed to Load Stream" when its content
// cannot be read to the end or exceeds InfoFileLimit.
QByteArray ReadInfoFile()
{
    const WholeFile file = ReadWholeFile(InfoFile, std::size_t(InfoFileLimit));
    if (file.result == ReadResult::CannotOpen)
        throw std::runtime_error(std::string("Cannot open file ") + InfoFile);
    if (file.result != ReadResult::Read)
        throw std::runtime_error("Failed to Load Stream");
    return QByteArray(file.bytes.data(), qsizetype(file.bytes.size()));
}

// The title picture as the build decoded it. The pixmap shows the pixels where the resource
// lies, without a copy of its own.
QPixmap TitlePicture()
{
    const QResource resource(QStringLiteral(":/start/title_picture.raw"));
    const uchar* data = resource.data();
    TitlePictureHeader header;
    if (!data || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < qint64(sizeof header))
        return {};
    std::memcpy(&header, data, sizeof header);
    const qint64 width = qFromLittleEndian(header.width);
    const qint64 height = qFromLittleEndian(header.height);
    const qint64 bytesPerLine = qFromLittleEndian(header.bytesPerLine);
    if (bytesPerLine < 4 * width || resource.size() < qint64(sizeof header) + height * bytesPerLine)
        return {};
    const uchar* pixels = data + sizeof header;
    QImage image(pixels, int(width), int(height), int(bytesPerLine), QImage::Format_RGB32);
    // Pixels are read as 32-bit words; where the resource lies unaligned, they are copied.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        image = image.copy();
    return QPixmap::fromImage(std::move(image));
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(516, top, 65, 25);
    button->setFont(CharHeightFont(QStringLiteral("MS Sans Serif"), 16));
    button->setAutoDefault(true); // Enter presses the focused button
    return button;
}

} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Ein Spiel"));
    setWindowFlags(FixedWindowFlags);
    setFixedSize(585, 523);
    move(283, 147);
    setFont(CharHeightFont(QStringLiteral("MS Sans Serif"), 11));

    // The picture is 22 rows taller than the window: drawn unscaled from the top-left corner,
    // its lowest rows stay out of sight.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 585, 523);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(TitlePicture());
    Image1->setAccessibleName(QStringLiteral("Titelbild: Jagd nach der Profitrate"));

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Info"), 8);
    Button1 = MakeButton(this, "Button1", QStringLiteral("Hilfen"), 40);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("Werte"), 72);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("Start"), 104);

    // Titled when first shown: measuring the title loads the fonts, which would keep the window
    // from the screen until the font database is read.
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(368, 8, 129, 57);
    SetBackground(GroupBox1, SkyBlue);
    GroupBox1->hide();

    RadioButton1 = new QRadioButton(QStringLiteral("anzeigen"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(8, 16, 113, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("nicht anzeigen"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(8, 32, 113, 17);

    // Start first: it has the keyboard focus when the window is first shown.
    setTabOrder(BitBtn3, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Button1);
    setTabOrder(Button1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    BitBtn3->setFocus();

    ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    ConnectHandler(BitBtn3, &QPushButton::clicked, this, &TForm3::BitBtn3Click);
    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    // toggled, not clicked: the handlers run when a button becomes checked, by mouse or keyboard,
    // and not when an already checked button is clicked again.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RunHandler([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RunHandler([this] { RadioButton2Click(); });
    });

    RunHandler([this] { FormCreate(); });
}

void TForm3::FormCreate()
{
    // Linux window managers own the title bar's menu, so the credit line goes into the window's
    // own context menu, after a separator as it would follow the window menu's items.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    CreditItem = new QAction(
        QStringLiteral("Jagd nach der Profitrate \u2013 ein Lernspiel, Berlin 2026"), this);
    CreditItem->setObjectName(QStringLiteral("CreditItem"));
    CreditItem->setData(123); // the menu command's number; nothing reacts to it
    addAction(CreditItem);
}

void TForm3::BitBtn1Click()
{
    if (!IsExistingFile(InfoFile)) {
        Dialogs::ShowMessage(QStringLiteral("Die Datei \"info.rtf\" ist nicht zu finden."));
        return;
    }
    const QByteArray content = ReadInfoFile();
    if (!RichEdit1)
        MakeInfoBox();
    // A new document replaces the old one only once it is filled; the box owns it and deletes
    // the one it showed before.
    auto* document = new QTextDocument(RichEdit1);
    document->setDefaultFont(RichEdit1->font());
    document->setDocumentMargin(2);
    // The box's width: pictures are drawn no wider, and the text is laid out at it to be cut
    // where it grows too tall to lay out at all.
    document->setTextWidth(RichEdit1->width() - 2 * RichEdit1->frameWidth());
    if (!ReadRtf(content, *document))
        ReadPlainText(content, *document);
    CutToHeight(*document);
    RichEdit1->setDocument(document);
    RichEdit1->show();
}

void TForm3::MakeInfoBox()
{
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 144, 233, 369);
    RichEdit1->setFont(CharHeightFont(QStringLiteral("Arial"), 13));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAccessibleName(QStringLiteral("Info"));
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setFocusPolicy(Qt::StrongFocus);
    RichEdit1->setTabChangesFocus(true);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    SetTextAreaColour(RichEdit1, SkyBlue);
    // Last in the tab order, after the help switch.
    setTabOrder(RadioButton2, RichEdit1);
}

void TForm3::BitBtn2Click()
{
    emit editRequested();
}

void TForm3::BitBtn3Click()
{
    hide();
    emit startRequested();
}

void TForm3::Button1Click()
{
    GroupBox1->setTitle(QStringLiteral("Hilfen beim Spiel"));
    GroupBox1->show();
}

void TForm3::RadioButton1Click()
{
    emit showHelpsChosen(true);
}

void TForm3::RadioButton2Click()
{
    emit showHelpsChosen(false);
}

void TForm3::closeEvent(QCloseEvent* event)
{
    if (mayClose_ && !mayClose_()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}
