#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

// A property of a model class: the value m_<name>, the getter name() and the setter.
#define BV_PROPERTY(Type, name, setter)                                                          \
public:                                                                                          \
    const Type &name() const { return m_##name; }                                                \
    void setter(const Type &value) { m_##name = value; }                                         \
                                                                                                 \
private:                                                                                         \
    Type m_##name

// Fills the property of that name from the JSON key of the same name.
#define BV_MAP(object, name) mapValue((object), QStringLiteral(#name), m_##name)

// Base of the typed configuration model. The JSON key of a property is its own name, and every
// property is optional: a missing key (or null) leaves it at its zero value (a null text, 0,
// false, no object, an empty list) and never fails the mapping.
class BVJsonModel {
public:
    virtual ~BVJsonModel() = default;

    // Fills the properties from the object's keys.
    virtual void mapJson(const QJsonObject &object) = 0;

    // A new model of that class filled from a JSON value; nullptr when the value is not an object.
    template <class T>
    static std::shared_ptr<T> fromJson(const QJsonValue &value)
    {
        if (!value.isObject())
            return nullptr;
        auto model = std::make_shared<T>();
        model->mapJson(value.toObject());
        return model;
    }

protected:
    // Text: a number becomes its decimal text, a boolean 1 or 0; null and containers give none.
    static void mapValue(const QJsonObject &object, const QString &key, QString &out);
    // Integer: a number truncated, a text's leading integer, a boolean 1 or 0.
    static void mapValue(const QJsonObject &object, const QString &key, qint64 &out);
    static void mapValue(const QJsonObject &object, const QString &key, double &out);
    static void mapValue(const QJsonObject &object, const QString &key, bool &out);

    template <class T>
    static void mapValue(const QJsonObject &object, const QString &key, std::shared_ptr<T> &out)
    {
        out = fromJson<T>(object.value(key));
    }

    // An array of objects; elements that are not objects are skipped.
    template <class T>
    static void mapValue(const QJsonObject &object, const QString &key,
                         QList<std::shared_ptr<T>> &out)
    {
        out.clear();
        const QJsonValue value = object.value(key);
        if (!value.isArray())
            return;
        for (const QJsonValue &element : value.toArray()) {
            if (auto model = fromJson<T>(element))
                out.append(model);
        }
    }
};
