#include "app/qt/picture_widget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace olvaren::qt {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) { setFixedSize(sizeHint()); }

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0.0, QColor(232, 240, 250));
  sky.setColorAt(1.0, QColor(196, 214, 236));
  painter.setPen(QPen(QColor(70, 90, 130), 1.5));
  painter.setBrush(sky);
  painter.drawRoundedRect(area, 8, 8);

  // Bars of a bell-shaped distribution.
  const double heights[] = {0.15, 0.35, 0.62, 0.85, 0.62, 0.35, 0.15};
  const double base = area.bottom() - 10;
  const double width = (area.width() - 20) / 7.0;
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    const double h = heights[i] * (area.height() - 24);
    painter.setBrush(i == 3 ? QColor(40, 100, 170) : QColor(90, 140, 200));
    painter.drawRect(QRectF(area.left() + 10 + i * width + 1, base - h, width - 2, h));
  }

  // A fitted line through a few points, as an evaluation compares values.
  painter.setPen(QPen(QColor(200, 80, 40), 2.0));
  painter.drawLine(QPointF(area.left() + 8, base - 4), QPointF(area.right() - 8, area.top() + 10));
  painter.setBrush(QColor(200, 80, 40));
  const double dots[][2] = {{0.2, 0.22}, {0.4, 0.45}, {0.55, 0.52}, {0.75, 0.78}};
  for (const auto& dot : dots) {
    const QPointF at(area.left() + 8 + dot[0] * (area.width() - 16),
                     base - 4 - dot[1] * (base - 4 - area.top() - 10));
    painter.drawEllipse(at, 2.5, 2.5);
  }
}

}  // namespace olvaren::qt
