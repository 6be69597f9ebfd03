#include "Reporte.h"

#include "Papel.h"
#include "widgets/numberformat.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

namespace reports {

namespace {

constexpr double kPuntosPorMm = 72.0 / 25.4;
constexpr double kRelleno = 2.0;     // blank inside each cell, in points
constexpr double kSangria = 8.0;     // indent per group level

QString textoGeneral(const db::Value& v) {
    switch (v.kind()) {
    case db::Value::Kind::Decimal: return QString::fromStdString(v.decimal()->toString());
    case db::Value::Kind::Date: {
        const QDateTime d = v.toDateTime();
        return d.toString(d.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    case db::Value::Kind::Bool: return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    default: return v.toString().trimmed();
    }
}

Qt::Alignment alineacionDe(const Columna& c, bool numerica) {
    switch (c.alineacion) {
    case Alineacion::Izquierda: return Qt::AlignLeft;
    case Alineacion::Derecha: return Qt::AlignRight;
    case Alineacion::Centro: return Qt::AlignHCenter;
    case Alineacion::Automatica: break;
    }
    return numerica ? Qt::AlignRight : Qt::AlignLeft;
}

}  // namespace

Reporte::Reporte(DatosReporte datos) : d_(std::move(datos)) {
    const Definicion& def = d_.definicion;
    def.validarCampos(d_.columnas);
    if (d_.parametros.size() > size_t(def.parametros.size()))
        throw ErrorReporte(kErrParametro, QStringLiteral("El reporte %1 tiene %2 campo(s) de parámetro y recibió %3 valores")
                                              .arg(def.nombre)
                                              .arg(def.parametros.size())
                                              .arg(d_.parametros.size()));
    seleccion_ = Formula::leer(d_.seleccion.trimmed().isEmpty() ? def.seleccion : d_.seleccion);
    seleccion_.enlazar(d_.columnas, def.parametros);

    for (size_t k = 0; k < d_.filas.size(); ++k)
        if (seleccion_.cumple(d_.filas[k], d_.parametros)) visibles_.push_back(int(k));

    for (const Grupo& g : def.grupos) indiceGrupo_.push_back(indiceDe(d_.columnas, g.campo));
    for (size_t c = 0; c < def.columnas.size(); ++c) {
        const Columna& col = def.columnas[c];
        std::vector<int> campos;
        for (const QString& f : col.fuente.campos) campos.push_back(indiceDe(d_.columnas, f));
        indiceColumna_.push_back(col.fuente.esCampoUnico() ? campos[0] : -1);
        camposColumna_.push_back(campos);
        bool numerica = !col.formatoNumero.isEmpty() || (col.fuente.plantilla.isEmpty() && !col.fuente.esCampoUnico());
        if (!numerica && col.fuente.esCampoUnico()) {
            for (int r : visibles_) {
                const db::Value& v = d_.filas[size_t(r)][size_t(campos[0])];
                if (v.isNullOrEmpty()) continue;
                numerica = v.isNumber();
                break;
            }
        }
        numerica_.push_back(numerica);
        if (col.acumulado) columnasAcumuladas_.push_back(int(c));
    }

    margen_ = def.margenMm * kPuntosPorMm;
    linea_ = def.puntos * 1.45;
    int cabecera = 0;
    if (def.cabecera)
        for (const QString& l : d_.cabecera)
            if (!l.trimmed().isEmpty()) ++cabecera;
    altoEncabezado_ = margen_ + cabecera * linea_ + (def.puntos + 4) * 1.6 + def.lineas.size() * linea_ + 4 + linea_ * 1.4;
    altoPie_ = linea_ + 4;
    paginar();
}

QSizeF Reporte::tamanoPuntos() const { return tamanoPapelMm(d_.papel, d_.orientacion) * kPuntosPorMm; }

double Reporte::altoBanda(const Banda& b) const {
    switch (b.tipo) {
    case Banda::EncabezadoGrupo: return linea_ * 1.4;
    case Banda::Detalle: return linea_;
    case Banda::PieGrupo: return linea_ * 1.5;
    case Banda::PieReporte: return linea_ * 1.8;
    }
    return linea_;
}

engine::Decimal Reporte::decimal(int fila, int columna) const {
    const auto& r = d_.filas[size_t(fila)];
    const Columna& c = d_.definicion.columnas[size_t(columna)];
    if (!c.fuente.plantilla.isEmpty()) return {};
    engine::Decimal suma;
    const auto& campos = camposColumna_[size_t(columna)];
    for (size_t k = 0; k < campos.size(); ++k) {
        const engine::Decimal v = r[size_t(campos[k])].toDecimal();
        suma = c.fuente.signos[k] > 0 ? suma + v : suma - v;
    }
    return suma;
}

void Reporte::paginar() {
    const Definicion& def = d_.definicion;
    const size_t nG = def.grupos.size(), nC = def.columnas.size();
    const bool conTotales = def.tieneTotales();
    std::vector<std::vector<engine::Decimal>> acumulador(nG + 1, std::vector<engine::Decimal>(nC));
    std::vector<engine::Decimal> corrido(columnasAcumuladas_.size());
    std::vector<Banda> orden;

    // A "last value" total is the innermost group's last row; a group around
    // it, and the report, add up the closing values of the groups inside.
    const size_t interior = nG > 0 ? nG - 1 : nG;
    auto cerrar = [&](size_t nivel, int fila) {
        if (!def.grupos[nivel].pie.isEmpty() || conTotales) {
            totales_.push_back(acumulador[nivel]);
            orden.push_back({Banda::PieGrupo, int(nivel), fila, int(totales_.size()) - 1, -1, false});
        }
        auto& exterior = acumulador[nivel == 0 ? nG : nivel - 1];
        for (size_t c = 0; c < nC; ++c)
            if (def.columnas[c].total == Total::Ultimo) exterior[c] = exterior[c] + acumulador[nivel][c];
        acumulador[nivel].assign(nC, engine::Decimal());
    };

    int anterior = -1;
    for (int r : visibles_) {
        size_t cambio = nG;
        if (anterior < 0) {
            cambio = 0;
        } else {
            for (size_t g = 0; g < nG; ++g) {
                const int col = indiceGrupo_[g];
                if (db::Value::compare(d_.filas[size_t(r)][size_t(col)], d_.filas[size_t(anterior)][size_t(col)]) != 0) {
                    cambio = g;
                    break;
                }
            }
            for (size_t g = nG; g-- > cambio;) cerrar(g, anterior);
        }
        for (size_t g = cambio; g < nG; ++g) orden.push_back({Banda::EncabezadoGrupo, int(g), r, -1, -1, false});
        if (cambio < nG) corrido.assign(corrido.size(), engine::Decimal());

        for (size_t c = 0; c < nC; ++c) {
            const Total t = def.columnas[c].total;
            if (t == Total::Ninguno) continue;
            const engine::Decimal v = decimal(r, int(c));
            const bool nulo = indiceColumna_[c] >= 0 && d_.filas[size_t(r)][size_t(indiceColumna_[c])].isNullOrEmpty();
            if (t == Total::Ultimo) {
                acumulador[interior][c] = v;
                continue;
            }
            for (auto& a : acumulador) {
                if (t == Total::Suma) a[c] = a[c] + v;
                else a[c] = a[c] + engine::Decimal::fromInt(nulo ? 0 : 1);
            }
        }
        Banda detalle{Banda::Detalle, int(nG), r, -1, -1, false};
        if (!corrido.empty()) {
            detalle.acumulados = int(acumulados_.size());
            for (size_t k = 0; k < corrido.size(); ++k) {
                corrido[k] = corrido[k] + decimal(r, columnasAcumuladas_[k]);
                acumulados_.push_back(corrido[k]);
            }
        }
        orden.push_back(detalle);
        anterior = r;
    }
    if (anterior >= 0) {
        for (size_t g = nG; g-- > 0;) cerrar(g, anterior);
        if (!def.totalGeneral.isEmpty()) {
            totales_.push_back(acumulador[nG]);
            orden.push_back({Banda::PieReporte, 0, anterior, int(totales_.size()) - 1, -1, false});
        }
    }

    // Pages: a band that does not fit starts a new page; a group header keeps
    // its first line with it; the groups still open are repeated on top.
    const double arriba = altoEncabezado_, abajo = tamanoPuntos().height() - margen_ - altoPie_;
    std::vector<int> abierto(nG, -1);   // first row of the open group of each level
    double y = arriba;
    inicioPagina_.push_back(0);
    for (size_t i = 0; i < orden.size(); ++i) {
        const Banda& b = orden[i];
        double necesita = altoBanda(b);
        if (b.tipo == Banda::EncabezadoGrupo) necesita += linea_;
        if (y + necesita > abajo && y > arriba) {
            // a group footer does not open a page alone: its last row goes with it
            std::vector<Banda> llevar;
            if (b.tipo == Banda::PieGrupo && !bandas_.empty() && bandas_.back().tipo == Banda::Detalle &&
                int(bandas_.size()) - 1 > inicioPagina_.back()) {
                llevar.push_back(bandas_.back());
                bandas_.pop_back();
            }
            inicioPagina_.push_back(int(bandas_.size()));
            y = arriba;
            size_t repetir = 0;
            if (b.tipo == Banda::Detalle || !llevar.empty()) repetir = nG;
            else if (b.tipo == Banda::EncabezadoGrupo) repetir = size_t(b.nivel);
            else if (b.tipo == Banda::PieGrupo) repetir = size_t(b.nivel) + 1;
            for (size_t g = 0; g < repetir; ++g) {
                if (abierto[g] < 0) continue;
                Banda c{Banda::EncabezadoGrupo, int(g), abierto[g], -1, -1, true};
                bandas_.push_back(c);
                y += altoBanda(c);
            }
            for (const Banda& l : llevar) {
                bandas_.push_back(l);
                y += altoBanda(l);
            }
        }
        bandas_.push_back(b);
        y += altoBanda(b);
        if (b.tipo == Banda::EncabezadoGrupo) abierto[size_t(b.nivel)] = b.fila;
        if (b.tipo == Banda::PieGrupo) abierto[size_t(b.nivel)] = -1;
    }
}

engine::Decimal Reporte::acumulado(const Banda& detalle, int columna) const {
    for (size_t k = 0; k < columnasAcumuladas_.size(); ++k)
        if (columnasAcumuladas_[k] == columna && detalle.acumulados >= 0) return acumulados_[size_t(detalle.acumulados) + k];
    return {};
}

QString Reporte::textoValor(const db::Value& v, const Columna& c) const {
    if (v.isNullOrEmpty()) return {};
    if (v.isNumber()) {
        if (c.formatoNumero.isEmpty()) return textoGeneral(v);
        return widgets::formatearNumero(v.toDecimal(), c.formatoNumero);
    }
    if (v.kind() == db::Value::Kind::Date)
        return v.toDateTime().toString(c.formatoFecha.isEmpty() ? QStringLiteral("dd/MM/yyyy") : c.formatoFecha);
    if (v.kind() == db::Value::Kind::Text && !c.formatoNumero.isEmpty())
        return widgets::formatearTextoNumero(v.toString(), c.formatoNumero);
    return textoGeneral(v);
}

QString Reporte::celda(int k, int columna) const {
    const int r = visibles_[size_t(k)];
    const Columna& c = d_.definicion.columnas[size_t(columna)];
    if (!c.fuente.plantilla.isEmpty()) return expandir(c.fuente.plantilla, r, 0);
    if (indiceColumna_[size_t(columna)] >= 0) return textoValor(d_.filas[size_t(r)][size_t(indiceColumna_[size_t(columna)])], c);
    return widgets::formatearNumero(decimal(r, columna), c.formatoNumero);
}

QString Reporte::expandir(const QString& plantilla, int fila, int pagina) const {
    if (!plantilla.contains(QLatin1Char('{'))) return plantilla;
    static const QRegularExpression re(QStringLiteral("\\{([^}]*)\\}"));
    QString out;
    qsizetype desde = 0;
    for (auto it = re.globalMatch(plantilla); it.hasNext();) {
        const auto m = it.next();
        out += plantilla.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        const QString dentro = m.captured(1).trimmed();
        if (dentro.startsWith(QLatin1String("ado."), Qt::CaseInsensitive)) {
            const int col = indiceDe(d_.columnas, dentro.mid(4).trimmed());
            if (col >= 0 && fila >= 0) out += textoGeneral(d_.filas[size_t(fila)][size_t(col)]);
        } else if (dentro.startsWith(QLatin1Char('?'))) {
            const int p = indiceDe(d_.definicion.parametros, dentro.mid(1).trimmed());
            if (p >= 0 && size_t(p) < d_.parametros.size()) out += textoGeneral(d_.parametros[size_t(p)]);
        } else if (dentro == QLatin1String("pagina")) {
            out += QString::number(pagina);
        } else if (dentro == QLatin1String("paginas")) {
            out += QString::number(paginas());
        } else if (dentro == QLatin1String("fecha")) {
            out += d_.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        } else if (dentro == QLatin1String("usuario")) {
            out += d_.usuario;
        } else if (dentro == QLatin1String("titulo")) {
            out += d_.definicion.titulo;
        } else {
            out += m.captured(0);
        }
    }
    out += plantilla.mid(desde);
    return out;
}

std::vector<Trazo> Reporte::trazos(int pagina) const {
    std::vector<Trazo> t;
    if (pagina < 1 || pagina > paginas()) return t;
    const Definicion& def = d_.definicion;
    const QSizeF papel = tamanoPuntos();
    const double izq = margen_, der = papel.width() - margen_, ancho = der - izq;
    auto texto = [&](QRectF caja, const QString& s, Qt::Alignment a, int estilo = 0) {
        t.push_back({Trazo::Texto, caja, s, int(a | Qt::AlignVCenter), estilo});
    };
    auto linea = [&](double x1, double y1, double x2, double y2) {
        t.push_back({Trazo::Linea, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {}, 0, 0});
    };
    const int primera = visibles_.empty() ? -1 : visibles_.front();

    // page header: print header lines and run data, title, lines, column titles
    double y = margen_;
    texto(QRectF(izq, y, ancho, linea_), QStringLiteral("Fecha: ") + d_.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
          Qt::AlignRight);
    texto(QRectF(izq, y + linea_, ancho, linea_), QStringLiteral("Usuario: ") + d_.usuario, Qt::AlignRight);
    if (def.cabecera)
        for (const QString& l : d_.cabecera) {
            if (l.trimmed().isEmpty()) continue;
            texto(QRectF(izq, y, ancho * 0.6, linea_), l.trimmed(), Qt::AlignLeft);
            y += linea_;
        }
    const double altoTitulo = (def.puntos + 4) * 1.6;
    texto(QRectF(izq, y, ancho, altoTitulo), expandir(def.titulo, primera, pagina), Qt::AlignHCenter, 2);
    y += altoTitulo;
    for (const QString& l : def.lineas) {
        texto(QRectF(izq, y, ancho, linea_), expandir(l, primera, pagina), Qt::AlignHCenter);
        y += linea_;
    }
    y += 4;
    std::vector<double> x;   // column edges
    x.push_back(izq);
    for (const Columna& c : def.columnas) x.push_back(x.back() + c.anchoMm * kPuntosPorMm);
    const double altoTitulos = linea_ * 1.4;
    linea(izq, y, der, y);
    for (size_t c = 0; c < def.columnas.size(); ++c)
        texto(QRectF(x[c] + kRelleno, y, x[c + 1] - x[c] - 2 * kRelleno, altoTitulos), def.columnas[c].titulo,
              alineacionDe(def.columnas[c], numerica_[c]), 1);
    y += altoTitulos;
    linea(izq, y, der, y);

    // bands
    const int desde = inicioPagina_[size_t(pagina - 1)];
    const int hasta = pagina < paginas() ? inicioPagina_[size_t(pagina)] : int(bandas_.size());
    for (int i = desde; i < hasta; ++i) {
        const Banda& b = bandas_[size_t(i)];
        const double h = altoBanda(b);
        switch (b.tipo) {
        case Banda::EncabezadoGrupo: {
            const Grupo& g = def.grupos[size_t(b.nivel)];
            QString s = expandir(g.titulo.isEmpty() ? QStringLiteral("{ado.%1}").arg(g.campo) : g.titulo, b.fila, pagina);
            if (b.continua) s += QStringLiteral(" (continúa)");
            texto(QRectF(izq + b.nivel * kSangria + kRelleno, y, ancho - b.nivel * kSangria, h), s, Qt::AlignLeft, 1);
            break;
        }
        case Banda::Detalle: {
            for (size_t c = 0; c < def.columnas.size(); ++c) {
                const Columna& col = def.columnas[c];
                QString s;
                if (col.acumulado) {
                    s = widgets::formatearNumero(acumulado(b, int(c)), col.formatoNumero);
                } else if (!col.fuente.plantilla.isEmpty()) {
                    s = expandir(col.fuente.plantilla, b.fila, pagina);
                } else if (indiceColumna_[c] >= 0) {
                    s = textoValor(d_.filas[size_t(b.fila)][size_t(indiceColumna_[c])], col);
                } else {
                    s = widgets::formatearNumero(decimal(b.fila, int(c)), col.formatoNumero);
                }
                texto(QRectF(x[c] + kRelleno, y, x[c + 1] - x[c] - 2 * kRelleno, h), s, alineacionDe(col, numerica_[c]));
            }
            break;
        }
        case Banda::PieGrupo:
        case Banda::PieReporte: {
            const bool general = b.tipo == Banda::PieReporte;
            const QString etiqueta = expandir(general ? def.totalGeneral : def.grupos[size_t(b.nivel)].pie, b.fila, pagina);
            const auto& tot = totales_[size_t(b.totales)];
            size_t primeraTotal = def.columnas.size();
            for (size_t c = 0; c < def.columnas.size(); ++c) {
                const Columna& col = def.columnas[c];
                if (col.total == Total::Ninguno) continue;
                primeraTotal = std::min(primeraTotal, c);
                linea(x[c] + kRelleno, y + 1, x[c + 1] - kRelleno, y + 1);
                if (general) linea(x[c] + kRelleno, y + 2.5, x[c + 1] - kRelleno, y + 2.5);
                const QString s = widgets::formatearNumero(
                    tot[c], col.total == Total::Cuenta ? QStringLiteral("#,##0") : col.formatoNumero);
                texto(QRectF(x[c] + kRelleno, y + 2, x[c + 1] - x[c] - 2 * kRelleno, h - 2), s, Qt::AlignRight, 1);
            }
            const double sangria = general ? 0 : b.nivel * kSangria;
            if (!etiqueta.isEmpty())
                texto(QRectF(izq + sangria + kRelleno, y + 2, x[primeraTotal] - izq - sangria - 2 * kRelleno, h - 2),
                      etiqueta, Qt::AlignLeft, 1);
            break;
        }
        }
        y += h;
    }

    // page footer
    const double pie = papel.height() - margen_ - linea_;
    linea(izq, pie - 2, der, pie - 2);
    texto(QRectF(izq, pie, ancho * 0.6, linea_), expandir(def.titulo, primera, pagina), Qt::AlignLeft);
    texto(QRectF(izq, pie, ancho, linea_), QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas()), Qt::AlignRight);
    return t;
}

QStringList Reporte::textos(int pagina) const {
    QStringList r;
    for (const Trazo& t : trazos(pagina))
        if (t.tipo == Trazo::Texto && !t.texto.isEmpty()) r << t.texto;
    return r;
}

std::vector<QFont> Reporte::fuentes(const QPaintDevice* dispositivo) const {
    const double dpi = dispositivo->logicalDpiY();
    const Definicion& def = d_.definicion;
    QFont base = def.monoespaciada ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    base.setHintingPreference(QFont::PreferNoHinting);
    std::vector<QFont> f(3, base);
    f[0].setPointSizeF(def.puntos * 72.0 / dpi);
    f[1].setPointSizeF(def.puntos * 72.0 / dpi);
    f[1].setBold(true);
    f[2].setPointSizeF((def.puntos + 4) * 72.0 / dpi);
    f[2].setBold(true);
    return f;
}

QStringList Reporte::recortados(int pagina, QPaintDevice* dispositivo) const {
    const std::vector<QFont> f = fuentes(dispositivo);
    QStringList r;
    for (const Trazo& t : trazos(pagina))
        if (t.tipo == Trazo::Texto && QFontMetricsF(f[size_t(t.estilo)], dispositivo).horizontalAdvance(t.texto) > t.caja.width())
            r << t.texto;
    return r;
}

void Reporte::pintar(QPainter& p, int pagina) const {
    const double escala = p.device()->logicalDpiY() / 72.0;
    const std::vector<QFont> f = fuentes(p.device());
    const QFontMetricsF medidas[3] = {QFontMetricsF(f[0], p.device()), QFontMetricsF(f[1], p.device()),
                                      QFontMetricsF(f[2], p.device())};
    p.save();
    p.scale(escala, escala);
    p.setPen(QPen(Qt::black, 0.5));
    int actual = -1;
    for (const Trazo& t : trazos(pagina)) {
        if (t.tipo == Trazo::Linea) {
            p.drawLine(t.caja.topLeft(), t.caja.bottomRight());
            continue;
        }
        if (t.estilo != actual) {
            actual = t.estilo;
            p.setFont(f[size_t(actual)]);
        }
        const QFontMetricsF& fm = medidas[t.estilo];
        QString s = t.texto;
        if (fm.horizontalAdvance(s) > t.caja.width()) s = fm.elidedText(s, Qt::ElideRight, t.caja.width());
        p.drawText(t.caja, t.alineacion, s);
    }
    p.restore();
}

void Reporte::guardarPdf(const QString& ruta) const {
    QPdfWriter pdf(ruta);
    pdf.setPageSize(tamanoPagina(d_.papel));
    pdf.setPageOrientation(d_.orientacion == Orientacion::Horizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    pdf.setTitle(d_.definicion.titulo);
    pdf.setCreator(QStringLiteral("Kordalmen"));
    QPainter p;
    if (!p.begin(&pdf)) throw ErrorReporte(kErrArchivo, QStringLiteral("No se pudo grabar el PDF en %1").arg(ruta));
    for (int k = 1; k <= paginas(); ++k) {
        if (k > 1) pdf.newPage();
        pintar(p, k);
    }
    if (!p.end()) throw ErrorReporte(kErrArchivo, QStringLiteral("No se pudo grabar el PDF en %1").arg(ruta));
}

void Reporte::imprimir(QPrinter& impresora, int desde, int hasta) const {
    impresora.setFullPage(true);
    const int primera = desde > 0 ? desde : 1;
    const int ultima = hasta > 0 ? std::min(hasta, paginas()) : paginas();
    QPainter p;
    if (!p.begin(&impresora)) throw ErrorReporte(kErrArchivo, QStringLiteral("No se pudo abrir la impresora"));
    for (int k = primera; k <= ultima; ++k) {
        if (k > primera) impresora.newPage();
        pintar(p, k);
    }
    p.end();
}

}  // namespace reports
