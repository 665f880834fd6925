/*
 * Draws a fixed-size raised panel over its parent window, holding a caption, a small animation and
 * a progress bar, and implements ProgressSink with it. begin sets the caption, animation kind and
 * range, then centres and raises the panel; each step moves the bar and the animation one
 * position; end hides the panel. Every call finishes with repaintNow, which handles paint events
 * but holds back user input. This lets the panel update while the caller's long loop otherwise
 * blocks the event loop.
 */
#include "ProgressOverlay.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace sarnelo {

// A sheet of paper travelling from a folder to a magnifier (finding) or to
// the bin (deleting), one position per step.
class ProgressAnimation : public QWidget {
public:
    explicit ProgressAnimation(QWidget* parent) : QWidget(parent) { setFixedHeight(34); }

    void setKind(ProgressSink::Animation kind)
    {
        m_kind = kind;
        m_frame = 0;
        update();
    }
    void advance()
    {
        // Wraps after the last frame (frames 0 to 11, then 0 again), so a long operation keeps
        // looping the sheet from the folder to the target icon.
        m_frame = (m_frame + 1) % kFrames;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int h = height();
        const QIcon from = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon to = style()->standardIcon(m_kind == ProgressSink::Animation::DeleteFile ? QStyle::SP_TrashIcon
                                               : m_kind == ProgressSink::Animation::CopyFile ? QStyle::SP_DirClosedIcon
                                                   : QStyle::SP_FileDialogContentsView);
        // With the fixed height of 34, each icon is 30 pixels square and sits 2 pixels from the
        // top.
        const int icon = h - 4;
        from.paint(&p, QRect(8, 2, icon, icon));
        to.paint(&p, QRect(width() - icon - 8, 2, icon, icon));
        const int x0 = 8 + icon + 6;
        const int x1 = width() - icon - 8 - 6 - 14;
        // The sheet moves linearly from x0 to x1 over the frames. For example, a 300-pixel-wide
        // widget gives x0 = 44 and x1 = 242, and frame 6 lands at 44 + 198 * 6 / 11 = 152.
        const int x = x0 + (x1 - x0) * m_frame / (kFrames - 1);
        // Half a sine wave: the lift is 0 at frames 0 and 11 and 5 pixels at frames 5 and 6,
        // because int truncates about 5.9.
        const int lift = int(6 * std::sin(3.14159 * m_frame / (kFrames - 1)));
        QRect sheet(x, 8 - lift, 14, 18);
        p.setPen(QPen(QColor(90, 90, 90)));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        for (int i = 0; i < 3; ++i)
            p.drawLine(sheet.left() + 3, sheet.top() + 5 + 4 * i, sheet.right() - 3, sheet.top() + 5 + 4 * i);
    }

private:
    static constexpr int kFrames = 12;
    ProgressSink::Animation m_kind = ProgressSink::Animation::FindFile;
    int m_frame = 0;
};

ProgressOverlay::ProgressOverlay(QWidget* window) : QFrame(window)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    // The filled background makes the panel hide the window content behind it.
    setAutoFillBackground(true);
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 8);
    layout->setSpacing(6);
    // begin replaces this caption with its own.
    m_caption = new QLabel(QStringLiteral("Загрузка  набора деталей из Трелм Мебель"), this);
    m_caption->setObjectName(QStringLiteral("progressCaption"));
    m_caption->setStyleSheet(QStringLiteral("background: #1c3f8c; color: white; padding: 3px; font-weight: bold;"));
    m_animation = new ProgressAnimation(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_animation);
    layout->addWidget(m_bar);
    // Starts hidden; only begin shows it.
    hide();
}

QString ProgressOverlay::caption() const { return m_caption->text(); }
int ProgressOverlay::value() const { return m_bar->value(); }
int ProgressOverlay::maximum() const { return m_bar->maximum(); }

void ProgressOverlay::centre()
{
    const QWidget* w = parentWidget();
    // Without a parent the panel keeps its position. A 1000 by 700 window puts the panel at (335,
    // 291).
    if (w)
        move(w->width() / 2 - 165, w->height() / 2 - 59);
}

void ProgressOverlay::repaintNow()
{
    // Only painting: the user cannot start another command meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressOverlay::begin(const QString& caption, Animation animation, int maximum)
{
    m_caption->setText(caption);
    m_animation->setKind(animation);
    // qMax keeps the range at least 0..1, because a maximum of 0 would make QProgressBar show a
    // busy indicator instead of a filling bar.
    m_bar->setRange(0, qMax(1, maximum));
    m_bar->setValue(0);
    centre();
    show();
    // raise keeps the panel above sibling widgets of the window.
    raise();
    repaintNow();
}

void ProgressOverlay::restart(int maximum)
{
    m_bar->setRange(0, qMax(1, maximum));
    m_bar->setValue(0);
    repaintNow();
}

void ProgressOverlay::step()
{
    // Clamped, so extra steps leave the bar full while the animation keeps moving.
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
    m_animation->advance();
    repaintNow();
}

void ProgressOverlay::end()
{
    // Repainting right after hide clears the panel's area before the caller goes on with its work.
    hide();
    repaintNow();
}

} // namespace sarnelo
