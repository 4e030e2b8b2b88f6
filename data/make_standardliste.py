#!/usr/bin/env python3
"""Writes data/standardliste.txt: 18 measures in five blocks of 18 lines, Windows-1252, CR LF."""
from pathlib import Path

# name, comment, amount to m, to c, to v (whole numbers, so the list reads under every locale)
MEASURES = [
    ("Löhne senken", "Weniger Lohn für die gleiche Arbeit: v sinkt, der Mehrwert m steigt um denselben Betrag.", 1, 0, -1),
    ("Arbeitstag verlängern", "Länger arbeiten bei gleichem Lohn: mehr unbezahlte Arbeit, m steigt, v bleibt.", 2, 0, 0),
    ("Neue Maschinen kaufen", "Maschinen steigern die Produktivität: m wächst etwas, c aber deutlich.", 1, 4, 0),
    ("Vollautomatisierung", "Roboter ersetzen alle Arbeiter: ohne lebendige Arbeit gibt es keinen Mehrwert mehr, m und v sind 0.", 0, 6, 0),
    ("Arbeitstempo erhöhen", "Mehr Arbeit in derselben Zeit bei gleichem Lohn: m steigt.", 2, 0, 0),
    ("Löhne erhöhen", "Mehr Lohn für die gleiche Arbeit: v steigt, m sinkt.", -1, 0, 1),
    ("Rohstoffe billiger einkaufen", "Billigere Rohstoffe senken das konstante Kapital c.", 0, -2, 0),
    ("Arbeiter entlassen", "Weniger Lohnkosten, aber auch weniger Arbeit, die Mehrwert schafft: v und m sinken.", -1, 0, -1),
    ("Arbeiter einstellen", "Mehr Arbeiter schaffen mehr Mehrwert, kosten aber auch mehr Lohn.", 1, 0, 1),
    ("Energie sparen", "Weniger Verbrauch an Strom und Wärme senkt c.", 0, -1, 0),
    ("Rohstoffe werden teurer", "Höhere Preise für Rohstoffe erhöhen das konstante Kapital c.", 0, 2, 0),
    ("Schichtarbeit einführen", "Die Maschinen laufen rund um die Uhr: mehr Mehrwert, etwas mehr Lohn.", 2, 0, 1),
    ("Weiterbildung bezahlen", "Besser ausgebildete Arbeit schafft mehr Wert, kostet aber Lohn und Lehrmittel.", 2, 1, 1),
    ("Streik", "Die Arbeit ruht: es entsteht weniger Mehrwert.", -2, 0, 0),
    ("Produktion ins Ausland verlagern", "Niedrigere Löhne im Ausland, aber neue Anlagen: v sinkt, c steigt, m steigt.", 1, 1, -1),
    ("Werbung schalten", "Werbung schafft keinen Wert: sie kostet nur und erhöht c.", 0, 1, 0),
    ("Kürzere Arbeitszeit bei vollem Lohn", "Weniger Stunden für denselben Lohn: weniger unbezahlte Arbeit, m sinkt.", -1, 0, 0),
    ("Akkordlohn einführen", "Bezahlung nach Stückzahl treibt das Tempo an: m steigt, v etwas auch.", 2, 0, 1),
]
assert len(MEASURES) == 18

lines = [m[0] for m in MEASURES] + [m[1] for m in MEASURES]
for column in (2, 3, 4):
    lines += [str(m[column]) for m in MEASURES]
Path(__file__).with_name("standardliste.txt").write_bytes(
    b"".join(line.encode("cp1252") + b"\r\n" for line in lines))
