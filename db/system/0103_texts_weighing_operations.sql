-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('recalc.folyamat', 'Szárítási levonások újraszámolása: %d / %d mérlegjegy');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('recalc.kerdes', 'A lista %d mérlegjegyének szárítási levonásait a cikkek mostani adataival újraszámolja?|Csak azok a mérlegjegyek íródnak át, amelyeknek az eredménye változik.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('recalc.kesz', 'Szárítási levonások újraszámolva: %d mérlegjegy változott.');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('recalc.folyamat', 'Recalculating drying deductions: %d / %d tickets');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('recalc.kerdes', 'Recalculate the drying deductions of the %d listed tickets with the articles'' current values?|Only the tickets whose results change are written.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('recalc.kesz', 'Drying deductions recalculated: %d tickets changed.');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('recalc.folyamat', 'Recalcularea deducerilor de uscare: %d / %d tichete');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('recalc.kerdes', 'Recalculaţi deducerile de uscare ale celor %d tichete din listă cu datele actuale ale articolelor?|Se scriu doar tichetele ale căror rezultate se schimbă.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('recalc.kesz', 'Deducerile de uscare au fost recalculate: %d tichete modificate.');
