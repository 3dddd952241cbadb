/*
 * Builds the Info dialog once, in its constructor. The dialog has a fixed size and a white
 * background, and its labels sit at absolute design rectangles given in twips through TwipRect. It
 * holds a framed version line, two link-styled labels, a picture and a grey wrapped disclaimer.
 * After placing, the named labels are widened to fit their text, and the link labels are pushed
 * clear of the caption before them. ShowCentredOn then moves the finished box over a given window
 * and shows it without making it modal.
 */
#include "ui/about_box.h"

#include "core/product.h"
#include "ui/cubesat_picture.h"
#include "ui/design_units.h"

#include <QFrame>
#include <QLabel>

namespace skarvel {

namespace {

const QString VersionLine = u"Version 1.2.1    (30 Aug 2022)"_qs;

const QString Disclaimer =
    u"THE SKARVEL TELEMETRY DECODER IS PROVIDED AS IS. THE SKARVEL PROJECT GIVES NO WARRANTY OF ANY "
    "KIND, STATED OR IMPLIED, AND IN PARTICULAR NONE OF MERCHANTABILITY OR OF FITNESS FOR ANY "
    "PURPOSE. THE SKARVEL PROJECT IS NOT LIABLE FOR ANY DAMAGE, INCLUDING LOSS OF USE, DATA OR "
    "PROFITS, THAT ARISES FROM OR IN CONNECTION WITH THE USE OF THIS SOFTWARE OR THE WAY IT "
    "PERFORMS."_qs;

// Each label gets an object name so the widening pass below can find it again with findChild;
// parent owns the label.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

// Looks like a link, as the original box did, but leads nowhere.
void StyleAsLink(QLabel* label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
}

// Moves the labels to the right of a caption that grew into them.
void KeepClearOf(const QLabel* caption, std::initializer_list<QLabel*> labels)
{
    // A label only ever moves right: if the caption ends at pixel 70, a label at x 60 moves to 74,
    // while one at x 90 stays.
    constexpr int Gap = 4;
    for (QLabel* label : labels)
        label->move(std::max(label->x(), caption->geometry().right() + Gap), label->y());
}

}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"Info"_qs);
    QFont designFont = font();
    designFont.setPointSizeF(DesignPointSize);
    setFont(designFont);
    setWindowTitle(u"Info"_qs);
    // The size is given in twips and divided down to pixels; integer division drops any remainder.
    setFixedSize(8700 / TwipsPerPixel, 4785 / TwipsPerPixel);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Makes the widget paint its background from the palette, so the white Window colour set above
    // shows behind the labels.
    setAutoFillBackground(true);

    QLabel* title = AddLabel(this, "Label1", ProductTitle.toString(), TwipRect(120, 120, 4575, 375));
    QFont large = title->font();
    // Scales the title by 13.5 / 8.25, about 1.64 times the design point size.
    large.setPointSizeF(large.pointSizeF() * 13.5 / 8.25);
    title->setFont(large);

    AddLabel(this, "Label3", u"by the Skarvel ground-station team"_qs, TwipRect(120, 600, 3255, 255));
    AddLabel(this, "Label10", u"\u00A9 Skarvel project. All rights reserved."_qs, TwipRect(120, 840, 3255, 255));
    QLabel* callsign = AddLabel(this, "Label8", u"QX7KVN"_qs, TwipRect(120, 1080, 735, 255));
    QFont bold = callsign->font();
    bold.setBold(true);
    callsign->setFont(bold);

    auto* versionFrame = new QFrame(this);
    versionFrame->setObjectName(u"Frame1"_qs);
    versionFrame->setFrameShape(QFrame::Box);
    versionFrame->setGeometry(TwipRect(120, 1440, 3495, 615));
    // This rectangle is relative to the frame, its parent, not to the dialog.
    AddLabel(versionFrame, "Label2", VersionLine, TwipRect(120, 240, 3135, 255))->setAlignment(Qt::AlignCenter);

    AddLabel(this, "Label6", u"Homepage:"_qs, TwipRect(120, 2280, 855, 255));
    StyleAsLink(AddLabel(this, "Label4", u"skarvel.example.org"_qs, TwipRect(1080, 2280, 1815, 255)));
    AddLabel(this, "Label7", u"e-mail:"_qs, TwipRect(120, 2520, 615, 255));
    StyleAsLink(AddLabel(this, "Label5", u"team@skarvel.example.org"_qs, TwipRect(1080, 2520, 1815, 255)));

    auto* picture = new CubeSatPicture(this);
    picture->setObjectName(u"Image1"_qs);
    picture->setGeometry(TwipRect(4080, 480, 4500, 2775));

    // Widening has to run before KeepClearOf, which reads the caption's grown right edge; each
    // label is found by the object name AddLabel gave it.
    for (const char* name : {"Label1", "Label3", "Label10", "Label8", "Label6", "Label4", "Label7", "Label5"})
        WidenToFit(findChild<QLabel*>(QString::fromLatin1(name)));
    // Both link labels are measured against the Homepage caption alone, so they stay in one
    // column.
    KeepClearOf(findChild<QLabel*>(u"Label6"_qs), {findChild<QLabel*>(u"Label4"_qs), findChild<QLabel*>(u"Label5"_qs)});

    // Added after the widening loop, so the disclaimer keeps its set width and wraps inside it.
    QLabel* disclaimer = AddLabel(this, "Label11", Disclaimer, TwipRect(120, 3360, 8415, 1215));
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette grey = disclaimer->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    disclaimer->setPalette(grey);
}

void AboutBox::ShowCentredOn(const QWidget* window)
{
    // frameGeometry includes title bar and border, so the whole outer rectangles of both windows
    // are centred on each other.
    QRect place = frameGeometry();
    place.moveCenter(window->frameGeometry().center());
    move(place.topLeft());
    show();
    // Raising and activating bring the box back to the front when it is already open behind other
    // windows.
    raise();
    activateWindow();
}

}  // namespace skarvel
