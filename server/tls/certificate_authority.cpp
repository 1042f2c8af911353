/*
 * Builds P-256 keys and X.509 certificates through OpenSSL and hands both back as PEM bytes;
 * nothing here touches the disk. The authority path makes a key, fills a certificate, names it as
 * its own issuer and signs it with that same key. The server path checks the host, reads the
 * authority back from PEM and uses the authority's key to sign a certificate for a fresh key. Both
 * paths share newCertificate and addExtension, and sign last because the signature covers
 * everything set before it. Failed OpenSSL calls surface as TlsError through require.
 */
#include "server/tls/certificate_authority.h"

#include <QRegularExpression>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace tls {

namespace {

// The free function is a template argument, so the deleter carries no state and each alias below
// is tied at compile time to the right OpenSSL release call.
template<typename T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *value) const { Free(value); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
using OctetsPtr = std::unique_ptr<ASN1_OCTET_STRING, Deleter<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// Gives Deleter a plain function of the exact pointer type it expects; freeing the list also frees
// the names pushed into it.
void generalNamesFree(GENERAL_NAMES *names)
{
    GENERAL_NAMES_free(names);
}
using NamesPtr = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES, generalNamesFree>>;

[[noreturn]] void fail(const char *what)
{
    throw TlsError(std::string("Não foi possível criar os certificados TLS (") + what + ").");
}

void require(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

KeyPtr newKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "chave");
    return key;
}

QByteArray pemOfKey(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    require(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    QByteArray pem(data, size);
    // The key text also sits in the BIO's own buffer. It is wiped once the copy is taken and
    // before the BIO releases that memory; the returned copy is the caller's to look after.
    OPENSSL_cleanse(data, size_t(size));
    return pem;
}

QByteArray pemOfCertificate(X509 *certificate)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    require(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO, which is freed on return, so the array must take its own copy.
    return QByteArray(data, size);
}

KeyPtr keyOfPem(const QByteArray &pem)
{
    // The BIO reads the array in place, without copying, so pem has to outlive it. Empty or
    // malformed text yields no key and ends in a TlsError.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    KeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    require(key != nullptr, "chave da autoridade");
    return key;
}

CertPtr certificateOfPem(const QByteArray &pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    CertPtr certificate(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    require(certificate != nullptr, "certificado da autoridade");
    return certificate;
}

// A new certificate with a random positive 127-bit serial, the given subject
// common name and validity, starting an hour back to tolerate clock skew.
CertPtr newCertificate(const QString &commonName, int validDays, EVP_PKEY *key)
{
    require(validDays > 0, "validade");
    CertPtr certificate(X509_new());
    require(certificate != nullptr, "certificado");
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    require(X509_set_version(certificate.get(), 2) == 1, "versão");

    unsigned char serialBytes[16];
    require(RAND_bytes(serialBytes, sizeof serialBytes) == 1, "número de série");
    // Clearing the top bit keeps the number positive in its DER form; setting the lowest bit keeps
    // the leading byte from being zero, so the serial always fills 16 bytes. A random 0xFE becomes
    // 0x7E and then 0x7F; 0x80 becomes 0x00 and then 0x01.
    serialBytes[0] &= 0x7F;
    serialBytes[0] |= 0x01;
    BignumPtr serial(BN_bin2bn(serialBytes, sizeof serialBytes, nullptr));
    require(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr,
            "número de série");

    require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr, "validade");
    // Both limits are offsets in seconds from now, so the whole span is validDays plus the hour
    // back. 1825 days give 157680000 seconds; where long has 32 bits the product fits up to 24855
    // days.
    require(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), long(validDays) * 86400) != nullptr, "validade");
    require(X509_set_pubkey(certificate.get(), key) == 1, "chave pública");

    // This is the certificate's own name object, filled in place and not freed here. A DNS host of
    // 100 characters keeps only its first 64 in the common name; the alternative names carry it
    // whole.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    const QByteArray organisation = QByteArrayLiteral("Orbalend");
    // The common name is limited to 64 characters by the standard.
    const QByteArray common = commonName.left(64).toUtf8();
    require(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char *>(organisation.constData()),
                                       int(organisation.size()), -1, 0)
                    == 1
                && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                              reinterpret_cast<const unsigned char *>(common.constData()),
                                              int(common.size()), -1, 0)
                    == 1,
            "nome");
    return certificate;
}

// Adds an extension written in OpenSSL's configuration syntax; only ever
// called with constant texts of this file, never with outside input.
void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context lets values be computed from the certificates: "hash" digests the subject's
    // public key, and "keyid:always" takes the issuer's subject key identifier. The public key
    // must therefore be set before this is called.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    ExtPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extensão");
}

void addDnsName(GENERAL_NAMES *names, const QByteArray &dns)
{
    GENERAL_NAME *name = GENERAL_NAME_new();
    ASN1_IA5STRING *text = ASN1_IA5STRING_new();
    require(name && text && ASN1_STRING_set(text, dns.constData(), int(dns.size())) == 1, "nome alternativo");
    // Ownership moves in two steps: the name takes the text here, and the list takes the name at
    // the push, so neither is freed separately.
    GENERAL_NAME_set0_value(name, GEN_DNS, text);
    require(sk_GENERAL_NAME_push(names, name) > 0, "nome alternativo");
}

void addIpAddress(GENERAL_NAMES *names, const QByteArray &address)
{
    // The parser returns 4 octets for IPv4 and 16 for IPv6, or null when the text is no address.
    ASN1_OCTET_STRING *octets = a2i_IPADDRESS(address.constData());
    require(octets != nullptr, "endereço IP");
    GENERAL_NAME *name = GENERAL_NAME_new();
    require(name != nullptr, "nome alternativo");
    GENERAL_NAME_set0_value(name, GEN_IPADD, octets);
    require(sk_GENERAL_NAME_push(names, name) > 0, "nome alternativo");
}

bool isIpAddress(const QByteArray &host)
{
    OctetsPtr octets(a2i_IPADDRESS(host.constData()));
    return octets != nullptr;
}

bool isDnsName(const QString &host)
{
    // Each label has 1 to 63 characters (1 + 61 + 1) and begins and ends with a letter or digit;
    // the lookahead limits the whole name to 253. "a-b.example" matches, while "-a", "a..b" and
    // "*.example" do not.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return pattern.match(host).hasMatch();
}

} // namespace

bool isCertifiableHost(const QString &host)
{
    // Surrounding spaces are not removed here, so callers trim the text before asking.
    if (host.isEmpty() || host.size() > 253)
        return false;
    return isIpAddress(host.toLatin1()) || isDnsName(host);
}

PemMaterial createCertificateAuthority(const QString &commonName, int validDays)
{
    KeyPtr key = newKey();
    CertPtr certificate = newCertificate(commonName, validDays, key.get());
    require(X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get())) == 1, "emissor");
    // With a path length of 0 the authority can sign end certificates, but no further authority
    // below it.
    addExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must come before the authority key identifier: this certificate is its own issuer, and the
    // next call looks up the identifier added here.
    addExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    addExtension(certificate.get(), certificate.get(), NID_authority_key_identifier, "keyid:always");
    require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "assinatura");
    return {pemOfCertificate(certificate.get()), pemOfKey(key.get())};
}

PemMaterial createServerCertificate(const PemMaterial &authority, const QString &host, int validDays)
{
    const QString trimmedHost = host.trimmed();
    if (!isCertifiableHost(trimmedHost))
        throw TlsError("O nome do servidor não é um nome DNS nem um endereço IP válido.");
    const CertPtr authorityCertificate = certificateOfPem(authority.certificatePem);
    const KeyPtr authorityKey = keyOfPem(authority.privateKeyPem);
    // Stops a certificate and key from different authorities here; otherwise the result would
    // carry a signature that the named issuer's certificate cannot verify.
    require(X509_check_private_key(authorityCertificate.get(), authorityKey.get()) == 1, "chave da autoridade");

    KeyPtr key = newKey();
    CertPtr certificate = newCertificate(trimmedHost, validDays, key.get());
    // A verifier finds the issuer by this name, so it is copied from the authority's subject
    // rather than composed again.
    require(X509_set_issuer_name(certificate.get(), X509_get_subject_name(authorityCertificate.get())) == 1,
            "emissor");
    addExtension(certificate.get(), authorityCertificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), authorityCertificate.get(), NID_key_usage,
                 "critical,digitalSignature,keyEncipherment");
    addExtension(certificate.get(), authorityCertificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), authorityCertificate.get(), NID_subject_key_identifier, "hash");
    addExtension(certificate.get(), authorityCertificate.get(), NID_authority_key_identifier, "keyid:always");

    // The names are built as values, never as configuration text, so a host
    // cannot smuggle in names of its own.
    NamesPtr names(sk_GENERAL_NAME_new_null());
    require(names != nullptr, "nomes alternativos");
    const QByteArray hostBytes = trimmedHost.toLatin1();
    if (isIpAddress(hostBytes))
        addIpAddress(names.get(), hostBytes);
    else
        addDnsName(names.get(), hostBytes.toLower());
    // The loopback names are skipped when they are the host itself, to avoid duplicates.
    // "lib.example" ends up with three names; "LOCALHOST" gives "localhost" and 127.0.0.1.
    if (hostBytes != "127.0.0.1")
        addIpAddress(names.get(), "127.0.0.1");
    if (hostBytes.toLower() != "localhost")
        addDnsName(names.get(), "localhost");
    // The list is encoded into the certificate, so NamesPtr still owns and frees it.
    require(X509_add1_ext_i2d(certificate.get(), NID_subject_alt_name, names.get(), 0, X509V3_ADD_DEFAULT) == 1,
            "nomes alternativos");

    require(X509_sign(certificate.get(), authorityKey.get(), EVP_sha256()) > 0, "assinatura");
    // The private key returned is the server's own; the authority's key only signs.
    return {pemOfCertificate(certificate.get()), pemOfKey(key.get())};
}

} // namespace tls
