// Precompiled for every library of the project: parsing these Qt and
// standard headers is most of a unit's compile time.
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>
