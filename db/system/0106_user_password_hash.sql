-- Passwords are stored as salted Argon2id hashes ("$argon2id$..." texts of about 100 characters), no longer
-- as typed; the column is widened and keeps every stored value. A password still stored as plain text is
-- hashed at its user's next login.
ALTER TABLE TUSER ALTER COLUMN USERPW TYPE VARCHAR(255);
