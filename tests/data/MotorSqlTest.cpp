#include "MotorSql.h"

#include <QSqlError>
#include <gtest/gtest.h>

// Addresses a user writes into DBPath + DBName: each part lands where the
// client needs it, and a missing or malformed part is refused with a reason.
TEST(MotorSql, ServerAddressesAreReadPartByPart)
{
    const auto d = leerDireccionServidor("postgresql://ana@srv.oficina:5433/qvr");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->usuario, "ana");
    EXPECT_EQ(d->host, "srv.oficina");
    EXPECT_EQ(d->puerto, 5433);
    EXPECT_EQ(d->base, "qvr");
    EXPECT_FALSE(d->traeClave);

    const auto socket = leerDireccionServidor("postgresql:///qvr?host=/run/postgresql");
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->host, "/run/postgresql");
    EXPECT_EQ(socket->usuario, "");
    EXPECT_EQ(socket->puerto, -1);
    EXPECT_EQ(escribirDireccionServidor(*socket), "postgresql:///qvr?host=/run/postgresql");

    EXPECT_TRUE(leerDireccionServidor("postgresql://ana:secreto@srv/qvr")->traeClave);
    EXPECT_EQ(escribirDireccionServidor(*leerDireccionServidor("postgresql://ana:secreto@srv/qvr")),
              "postgresql://ana@srv/qvr");

    for (const char* bad : {"postgresql://srv", "postgresql://srv/", "postgresql://srv:abc/qvr",
                            "postgresql://@srv/qvr", "postgresql://srv/qvr?sslmode=x", "postgresql://srv/a/b"}) {
        QString problema;
        EXPECT_FALSE(leerDireccionServidor(bad, &problema)) << bad;
        EXPECT_FALSE(problema.isEmpty()) << bad;
    }
}

// Both engines' ways of saying "locked", "no permission" and "duplicate key".
TEST(MotorSql, EngineErrorsMapToTheSuitesNumbers)
{
    const auto error = [](const char* code) {
        return QSqlError("driver", "db", QSqlError::StatementError, QString::fromLatin1(code));
    };
    for (const char* code : {"5", "6", "8", "517", "42501", "55P03", "40P01"})
        EXPECT_EQ(clasificarError(error(code)), FalloSql::Bloqueo) << code;
    for (const char* code : {"1555", "2067", "23505"})
        EXPECT_EQ(clasificarError(error(code)), FalloSql::ClaveDuplicada) << code;
    for (const char* code : {"1", "787", "42P01"})
        EXPECT_EQ(clasificarError(error(code)), FalloSql::Otro) << code;
}
