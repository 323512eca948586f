// Call and chat links from a stored phone text.
#include <gtest/gtest.h>

#include "presentation/utils/enlaces_contacto.h"

using namespace Qt::StringLiterals;

// Runs a table of stored phone texts through the call and chat link builders and compares the
// whole links. Only the digits are kept; a number of ten digits gets 52 in front in the chat link
// alone, and the other lengths here pass unchanged.
TEST(EnlacesContacto, DigitosYCodigoDePais) {
    struct Caso {
        const char *telefono, *llamada, *chat;
    } casos[] = {
        {"(55) 1234-5678", "tel:5512345678", "https://wa.me/525512345678"},
        {"+52 55 1234 5678", "tel:525512345678", "https://wa.me/525512345678"},
        {"1 305 555 0100 9", "tel:130555501009", "https://wa.me/130555501009"},
        {"5512 3456", "tel:55123456", "https://wa.me/55123456"},
        {"sin número", "tel:", "https://wa.me/"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(EnlacesContacto::llamada(QString::fromUtf8(c.telefono)).toString(), QString::fromUtf8(c.llamada))
            << c.telefono;
        EXPECT_EQ(EnlacesContacto::chat(QString::fromUtf8(c.telefono)).toString(), QString::fromUtf8(c.chat)) << c.telefono;
    }
}
