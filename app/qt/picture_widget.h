// The decorative picture of the forms, painted by the program itself: a few
// bars of a distribution with a fitted line over them.
#ifndef OLVAREN_APP_QT_PICTURE_WIDGET_H
#define OLVAREN_APP_QT_PICTURE_WIDGET_H

#include <QWidget>

namespace olvaren::qt {

class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {96, 96}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace olvaren::qt

#endif
