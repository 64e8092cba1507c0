// The owner of the precompiled standard headers (alembria_share_std_headers): nothing of its own.
